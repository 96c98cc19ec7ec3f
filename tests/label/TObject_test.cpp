// The label object base: default names, ids and ordering, the common head of the
// record across file versions and sub-streams, resizing with proportions and steps,
// quarter turns and anchors, and the contents mask.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "LabelTestSupport.h"
#include "services/messages.h"
#include "controls/TIO.h"
#include "label/TRectangle.h"
#include "label/contents_mask.h"
#include "platform/TXOwl.h"

namespace {

// An object record whose sub-streams go to streams of their own, as in a label file.
struct SplitRecord {
    // The key is the sub-stream number, with 0 for the main stream. A number that is not in the
    // map stands for a sub-stream the file does not have.
    std::map<int, std::string> streams;
};

// Writes a head of file version `v` by hand, as an older designer wrote it.
struct OldHead {
    int version = 29;
    int status = 0;
    TRect rect{100, 200, 1100, 700};
    // These are the rectangle above divided by 100: left 1, top 2, width 10 and height 5. The
    // third is what the reader returns in UW.
    double units[4] = {1, 2, 10, 5};
    int rotation = 0;
    int zOrder = 3;
    std::optional<uint8_t> rotateFlag;  // sub-stream 9 when set
    std::optional<int> page;            // sub-stream 2 when set
    bool extension = false;             // sub-stream 7
    std::string name = "Stored";
    bool defaultsForm = false;  // without status, rectangle, units, format and variable

    // The order of the writes is the record layout, and the version conditions decide which fields
    // exist at all. Each switch to a sub-stream is followed by a reset, otherwise the next main
    // field would land in the wrong stream.
    SplitRecord Write() const {
        std::ostringstream main, s2, s7, s9;
        TIO io(nullptr, &main);
        io.SetStreams(&s2, 2);
        io.SetStreams(&s7, 7);
        io.SetStreams(&s9, 9);
        io.Write(static_cast<unsigned int>(TObject::KindBox));
        if (!defaultsForm) {
            // Version 4 and older have no status, so even a head with status 2 reads back as 0
            // there.
            if (version > 4) io.Write(status);
            for (int32_t edge : {rect.left, rect.top, rect.right, rect.bottom}) io.Write(Long32(edge));
            if (version >= 8)
                for (double u : units) io.Write(u);
        }
        io.Write(TColor(0, 0, 255));
        io.Write(rotation);
        if (rotateFlag) {
            io.SetCurrentStream(9);
            io.Write(static_cast<unsigned char>(*rotateFlag));
            io.ResetCurrentStream();
        }
        // Format and variable are written as 0, and the defaults form leaves them out.
        if (!defaultsForm && version > 2) {
            io.Write(0);
            io.Write(0);
        }
        if (version >= 16) io.Write(zOrder);
        if (page) {
            io.SetCurrentStream(2);
            io.Write(*page);
            io.ResetCurrentStream();
        }
        if (extension) {
            io.SetCurrentStream(7);
            io.Write(true);
            // The 8 comes back as nAnchorPoint and the 44 further down as AnchorElementID.
            io.Write(8);
            io.Write(name);
            io.Write(true);
            io.Write(44);
            const uint8_t reserved[64] = {};
            // The cast selects the overload that writes a raw block of the given length.
            io.Write(static_cast<const void*>(reserved), 64);
            io.ResetCurrentStream();
        }
        SplitRecord record;
        record.streams[0] = main.str();
        // Sub-streams go into the record only when asked for, so the reader meets a missing stream
        // and not an empty one.
        if (rotateFlag) record.streams[9] = s9.str();
        if (page) record.streams[2] = s2.str();
        if (extension) record.streams[7] = s7.str();
        return record;
    }
};

// The last argument must agree with the head's defaultsForm: the two forms have different fields,
// and a mismatch would shift everything read after the first difference.
void ReadSplit(TObject& object, const SplitRecord& record, bool defaultsOnly = false) {
    // The TIO is given pointers to these streams, so they are declared before it and outlive it.
    // Map elements do not move when others are added, which keeps the pointers valid.
    std::map<int, std::istringstream> in;
    for (const auto& [n, bytes] : record.streams) in.emplace(n, std::istringstream(bytes));
    TIO io;
    for (auto& [n, stream] : in) io.SetStreams(&stream, n);
    object.Read(io, defaultsOnly);
}

}  // namespace

class TObjectTest : public LabelTest {};

TEST_F(TObjectTest, NewObjectsTakeIdsFromTheLabelStartingAtTwo) {
    auto label = MakeLabel();
    // The counter holds the last id given out, so a new label at 1 gives 2 to its first object.
    EXPECT_EQ(label->GetLastObjectId(), 1);
    EXPECT_EQ(label->IncLastObjectId(), 2);
    // A cancelled creation gives its id back.
    label->DecLastObjectId();
    EXPECT_EQ(label->IncLastObjectId(), 2);
    EXPECT_EQ(label->IncLastObjectId(), 3);
}

TEST_F(TObjectTest, DefaultNamesCountUpPerKind) {
    auto label = MakeLabel();
    const std::string box = LoadResString(7612);
    for (const char* expected : {"1", "2"}) {
        auto* object = new TRectangle(label.get(), label->IncLastObjectId(), 0, 0, 500, 500, false, false);
        EXPECT_EQ(object->Name, box + expected);
        // The object joins the label before the next one is made; only then is its name seen as
        // taken and the number moves on to 2.
        label->AddObject(object, false);
    }
    // The same class made as a line takes another base name, and its count starts over at 1.
    auto* line = new TRectangle(label.get(), label->IncLastObjectId(), 0, 0, 500, 50, true, false);
    EXPECT_EQ(line->Name, LoadResString(7615) + "1");
    label->AddObject(line, false);
    // A requested name that is taken gets 1, then 2 appended.
    line->SetName((box + "1").c_str());
    EXPECT_EQ(line->Name, box + "11");
    // This object is never added to the label, so its name does not stop line from also becoming
    // Logo. In the other direction line is on the label, and plain has to become Logo1.
    TObject plain(label.get(), label->IncLastObjectId());
    plain.SetName("Logo");
    EXPECT_EQ(plain.Name, "Logo");
    line->SetName("Logo");
    EXPECT_EQ(line->Name, "Logo");
    plain.SetName("Logo");
    EXPECT_EQ(plain.Name, "Logo1");
}

TEST_F(TObjectTest, ObjectsAreEqualByIdAndOrderedByAreaThenId) {
    auto label = MakeLabel();
    // The last two arguments are sizes: small and same both cover 100, with ids 9 and 3, and large
    // covers 10000. The twin below shares id 9 with small, which makes them equal despite their
    // different areas.
    TObject small(label.get(), 9, 0, 0, 10, 10), large(label.get(), 2, 0, 0, 100, 100), same(label.get(), 3, 50, 50, 10, 10);
    TObject twin(label.get(), 9, 0, 0, 500, 500);
    EXPECT_TRUE(small == twin);
    EXPECT_TRUE(small < large);
    EXPECT_TRUE(same < small) << "equal areas: the smaller id first";
    EXPECT_FALSE(small < same);
}

TEST_F(TObjectTest, DrawingOrderAppendsRenumbersAndKeepsPlaces) {
    auto label = MakeLabel();
    std::vector<TObject*> objects;
    for (int i = 0; i < 3; ++i) {
        // The widths are 300, 200 and 100 at the same height, so the area order is the reverse of
        // the order of adding, and the two lists cannot be mistaken for each other.
        auto* object = new TObject(label.get(), label->IncLastObjectId(), 0, 0, 100 * (3 - i), 100);
        label->AddObject(object, false);
        objects.push_back(object);
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(objects[size_t(i)]->ZOrder, i);
    EXPECT_EQ(label->GetObjects()[0], objects[2]) << "the list is sorted by area";

    // A resize takes the object out and puts it back where it was drawn.
    label->RemoveObject(objects[1], false);
    EXPECT_EQ(objects[1]->ZOrder, 1);
    // The area grows to 1000000, the largest of the three, so the object moves to the end of the
    // area list while its drawing place stays.
    objects[1]->Rect = TRect(0, 0, 1000, 1000);
    label->AddObject(objects[1], false);
    EXPECT_EQ(label->GetZOrder(), objects);
    EXPECT_EQ(label->GetObjects()[2], objects[1]);

    // With true the removal is final: the gap closes, and places 1 and 2 become 0 and 1.
    label->RemoveObject(objects[0], true);
    EXPECT_EQ(objects[1]->ZOrder, 0);
    EXPECT_EQ(objects[2]->ZOrder, 1);
}

TEST_F(TObjectTest, HeadFieldsFollowTheFileVersion) {
    auto label = MakeLabel();
    struct Case {
        int version;
        int status;
        bool unitsFromRect;
        int zOrder;
    };
    // The versions sit on both sides of each limit: status arrives with 5, units with 8 and the
    // drawing order with 16. Without a stored order ZOrder is -1.
    for (const Case& c : {Case{4, 0, true, -1}, Case{5, 2, true, -1}, Case{7, 2, true, -1}, Case{8, 2, false, -1},
                          Case{15, 2, false, -1}, Case{16, 2, false, 3}}) {
        SCOPED_TRACE(c.version);
        OldHead head;
        head.version = c.version;
        head.status = 2;
        // The head does not carry its own version. The object goes by the label's, which must
        // match the one used for writing.
        label->Version = c.version;
        TObject object(label.get(), 5);
        ReadSplit(object, head.Write());
        EXPECT_EQ(object.Status, c.status);
        EXPECT_EQ(object.Rect, head.rect);
        EXPECT_EQ(object.ZOrder, c.zOrder);
        if (c.unitsFromRect) {
            // Without stored units the width comes from the rectangle: 1100 - 100 = 1000.
            EXPECT_EQ(object.UW.GetIntValue(), 1000);
            EXPECT_FALSE(object.UnitsStale);
        } else {
            EXPECT_EQ(double(object.UW.value), 10);
        }
        EXPECT_TRUE(object.HeadExtensionMissing);
        EXPECT_EQ(object.AnchorElementID, -1);
    }
}

TEST_F(TObjectTest, MissingSubStreamsTakeTheirDefaults) {
    auto label = MakeLabel();
    label->Settings.nPages = 3;
    struct Case {
        int rotation;
        std::optional<uint8_t> flag;
        std::optional<int> page;
        uint8_t expectedFlag;
        int expectedPage;
    };
    // Without a stored flag, a rotation of 180 can only be degrees and gives 255, while 2 fits
    // quarter turns and gives 7. A page that is missing, 0 or beyond the label's 3 becomes 1, so 4
    // turns into 1 but 3 stays.
    for (const Case& c : {Case{180, std::nullopt, std::nullopt, 255, 1}, Case{2, std::nullopt, 2, 7, 2},
                          Case{1, uint8_t(2), 0, 2, 1}, Case{0, uint8_t(255), 4, 255, 1}, Case{0, uint8_t(3), 3, 3, 3}}) {
        SCOPED_TRACE(c.rotation);
        OldHead head;
        head.rotation = c.rotation;
        head.rotateFlag = c.flag;
        head.page = c.page;
        TObject object(label.get(), 5);
        ReadSplit(object, head.Write());
        EXPECT_EQ(object.RotateFlag, c.expectedFlag);
        EXPECT_EQ(object.nPage, c.expectedPage);
        EXPECT_EQ(object.TargetRotation, c.rotation);
    }
}

TEST_F(TObjectTest, TheExtensionNamesTheObjectExceptInTheDefaultsForm) {
    auto label = MakeLabel();
    OldHead head;
    head.extension = true;
    head.defaultsForm = true;
    TObject object(label.get(), 5);
    object.Name = "Own";
    // In the defaults form the extension still supplies the lock and both anchor values; only its
    // name is passed over.
    ReadSplit(object, head.Write(), true);
    EXPECT_EQ(object.Name, "Own");
    EXPECT_TRUE(object.LockedPosition);
    EXPECT_EQ(object.nAnchorPoint, 8);
    EXPECT_EQ(object.AnchorElementID, 44);
    EXPECT_FALSE(object.HeadExtensionMissing);
    // Not the defaults form: the stored name is taken, an empty one replaced by a default.
    head.defaultsForm = false;
    ReadSplit(object, head.Write());
    EXPECT_EQ(object.Name, "Stored");
    head.name.clear();
    // The label has no objects, so the default name that replaces the empty one gets number 1.
    ReadSplit(object, head.Write());
    EXPECT_EQ(object.Name, LoadResString(7612) + "1");
}

TEST_F(TObjectTest, ProportionalDragsAgainstTheCornerDoNothing) {
    auto label = MakeLabel();
    TObject object(label.get(), 5, 1000, 1000, 2000, 1000);
    object.ResizeData.SizeX.MinSize = object.ResizeData.SizeY.MinSize = 10;
    struct Case {
        int handle;
        TPoint delta;
        TRect expected;
    };
    // The start is 2000 by 1000. A drag of (400, 100) at handle 8 asks for 20% more width and 10%
    // more height; the smaller share wins, giving 2200 by 1100. At handle 0, (-200, -400) asks for
    // 10% and 40%, so the left and top edges move out by 200 and 100.
    for (const Case& c : {
             Case{0, {200, -100}, {1000, 1000, 3000, 2000}},   // top-left, right and up: opposite signs
             Case{2, {200, 100}, {1000, 1000, 3000, 2000}},    // top-right, same signs
             Case{8, {0, 300}, {1000, 1000, 3000, 2000}},      // one axis still
             Case{8, {400, 100}, {1000, 1000, 3200, 2100}},    // the smaller change keeps 2:1
             Case{0, {-200, -400}, {800, 900, 3000, 2000}},
             Case{5, {500, 300}, {1000, 1000, 3500, 2000}},    // an edge handle takes the drag as it comes
         }) {
        SCOPED_TRACE(c.handle);
        object.Rect = TRect(1000, 1000, 3000, 2000);
        // Tracking starts after the rectangle is reset, so that each case is measured from the
        // same start.
        object.BeginTracking();
        object.ActiveHandle = c.handle;
        // Resize takes the delta by reference and clears it, so it works on a copy of the case's
        // value.
        TPoint delta = c.delta;
        object.Resize(delta);
        EXPECT_EQ(object.Rect, c.expected);
        EXPECT_EQ(delta, TPoint()) << "the caller's delta is used up";
    }
}

TEST_F(TObjectTest, SizesSnapToTheirSteps) {
    auto label = MakeLabel();
    TObject object(label.get(), 5, 0, 0, 200, 100);
    object.ResizeData.KeepAspectAtCorners = false;
    object.ResizeData.SizeX.Steps = {100, 200, 300};
    // From a width of 200, -50 gives 150, halfway between two steps, and goes to the larger, 200.
    // -60 gives 140, which is nearer to 100. 400 and 10 lie outside the list and stop at its ends,
    // 300 and 100.
    for (auto [drag, width] : std::vector<std::pair<int, int>>{{-50, 200}, {-60, 100}, {200, 300}, {-190, 100}}) {
        SCOPED_TRACE(drag);
        object.Rect = TRect(0, 0, 200, 100);
        object.BeginTracking();
        object.ActiveHandle = 5;
        TPoint delta(drag, 0);
        object.Resize(delta);
        EXPECT_EQ(object.GetWidth(), width);
        EXPECT_EQ(object.GetLeft(), 0) << "the anchor opposite the handle stays";
    }
}

TEST_F(TObjectTest, LinkedStepsMoveTogetherOrNotAtAll) {
    auto label = MakeLabel();
    TObject object(label.get(), 5, 0, 0, 200, 200);
    object.ResizeData.KeepAspect = true;
    object.ResizeData.SizeX.Steps = {100, 200, 300, 400};
    object.ResizeData.SizeY.Steps = {100, 200, 300, 400};
    // Current is an index into Steps, so 1 stands for the starting size of 200.
    object.ResizeData.SizeX.Current = object.ResizeData.SizeY.Current = 1;
    object.BeginTracking();
    object.ActiveHandle = 8;
    TPoint grow(200, -100);  // one axis grows, the other shrinks
    object.Resize(grow);
    EXPECT_EQ(object.Rect, TRect(0, 0, 200, 200));
    object.BeginTracking();
    // The width could go two steps, to 400, but the height only one, to 300. Both therefore move
    // one step.
    TPoint both(200, 100);  // both grow: by the smaller number of steps
    object.Resize(both);
    EXPECT_EQ(object.Rect, TRect(0, 0, 300, 300));
}

TEST_F(TObjectTest, TurnsWalkToTheNextAllowedQuarter) {
    auto label = MakeLabel();
    TObject object(label.get(), 5, 0, 0, 400, 100);
    object.RotateFlag = 2;  // the half turn only
    // A refused command still moves the target on, which is why the same call succeeds the second
    // time: it then aims at 2.
    object.Rotate(object.Rect);
    EXPECT_EQ(object.Rotation, 0) << "the first command aims at a quarter turn, which is not allowed";
    EXPECT_EQ(object.Rect, TRect(0, 0, 400, 100));
    object.Rotate(object.Rect);
    EXPECT_EQ(object.Rotation, 2);
    EXPECT_EQ(object.Rect, TRect(0, 0, 400, 100)) << "a half turn about the centre lands in place";

    TObject turned(label.get(), 6, 0, 0, 100, 50);
    turned.Rotate(turned.Rect);
    EXPECT_EQ(turned.Rotation, 1);
    // The 100 by 50 box becomes 50 by 100 around the same centre: 50 - 25 = 25 on the left and 25
    // - 50 = -25 at the top.
    EXPECT_EQ(turned.Rect, TRect(25, -25, 75, 75)) << "turned about its centre (50, 25)";

    TObject degrees(label.get(), 7, 0, 0, 100, 50);
    // With 255 the rotation is in degrees and one command adds 90: 300 + 90 = 390, which wraps to
    // 30.
    degrees.RotateFlag = 255;
    degrees.Rotation = 300;
    degrees.Rotate(degrees.Rect);
    EXPECT_EQ(degrees.Rotation, 30);
    EXPECT_EQ(degrees.GetWidth(), 50);
}

TEST_F(TObjectTest, QuarterTurnsAndAnchorTables) {
    auto label = MakeLabel();
    TObject object(label.get(), 5, 0, 0, 100, 60);
    object.RotateFlag = 255;
    // Degrees go to the nearest quarter, with the halfway point counting upward. The pairs test
    // both sides of the limits, and 315 wraps round to 0.
    for (auto [degrees, turns] : std::vector<std::pair<int, int>>{{44, 0}, {45, 1}, {134, 1}, {135, 2}, {225, 3},
                                                                  {314, 3}, {315, 0}}) {
        object.Rotation = degrees;
        EXPECT_EQ(object.GetQuarterTurns(), turns) << degrees;
    }
    // With 7 the rotation counts quarter turns, so the 1 set below means 90 degrees.
    object.RotateFlag = 7;
    // Codes run row by row, from 0 at the top left to 8 at the bottom right, with 4 in the centre.
    // The two tables undo each other: clockwise takes 0 to 2, and counter takes 2 back to 0.
    const int clockwise[9] = {2, 5, 8, 1, 4, 7, 0, 3, 6};
    const int counter[9] = {6, 3, 0, 7, 4, 1, 8, 5, 2};
    object.Rotation = 1;
    for (int code = 0; code < 9; ++code) {
        EXPECT_EQ(object.HandleToAnchor(code), clockwise[code]);
        object.nAnchorPoint = code;
        EXPECT_EQ(object.GetEffectiveAnchor(), counter[code]);
    }
    object.Rotation = 0;
    object.nAnchorPoint = 4;
    EXPECT_EQ(object.GetAnchorPosition(), TPoint(50, 30));
    // The centre (50, 30) stays put: 21 / 2 truncates to 10 and 11 / 2 to 5, so the corner lands
    // at (40, 25) and the odd unit goes to the right and bottom.
    object.SetSizeAtAnchor(TSize(21, 11));
    EXPECT_EQ(object.Rect, TRect(40, 25, 61, 36)) << "halves truncate";
    object.nAnchorPoint = 99;  // a stored code out of range counts as the top-left corner
    EXPECT_EQ(object.GetAnchorPosition(), TPoint(40, 25));
}

TEST_F(TObjectTest, ContentsMaskPlacesTheCharacters) {
    struct Case {
        const char* contents;
        const char* mask;
        const char* expected;
    };
    // Fixed characters of the mask appear even when the contents run out, and unfilled places
    // vanish: "12" gives "(12) ". Contents longer than the mask are appended, so "123456" keeps
    // its 56, and an empty mask changes nothing.
    for (const Case& c : {Case{"1234567890", "(###) ###-####", "(123) 456-7890"}, Case{"12", "(###) ###", "(12) "},
                          Case{"123456", "##-##", "12-3456"}, Case{"", "a#b", "ab"}, Case{"xy", "", "xy"}})
        EXPECT_EQ(ApplyContentsMask(c.contents, c.mask, '#'), c.expected) << c.contents << " " << c.mask;
}

TEST_F(TObjectTest, HitTestsKeepToTheCurrentPage) {
    auto label = MakeLabel();
    label->Settings.nPages = 2;
    TObject object(label.get(), 5, 100, 100, 100, 100);
    EXPECT_TRUE(object.HitTest(TPoint(100, 100)));
    EXPECT_FALSE(object.HitTest(TPoint(200, 150))) << "right and bottom are outside";
    // Only the object's page changes here. The same point misses until the label's current page
    // follows it to 2.
    object.nPage = 2;
    EXPECT_FALSE(object.HitTest(TPoint(150, 150)));
    label->Settings.CurrentPage = 2;
    EXPECT_TRUE(object.HitTest(TPoint(150, 150)));
}
