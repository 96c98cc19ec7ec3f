// The designer as a new user starts it, with settings of nobody's: where the locale
// measures in inches, the first label is measured in inches; a start that fails before
// the main window is there says why in a box.
#include "DesignerUser.h"

#include "services/TRegProfile.h"
#include "workspace/TUnitButton.h"

#include <QMessageBox>

using testing_support::ScopedEnvironment;

namespace {

class NewUser : public DesignerUser {};

TEST_F(NewUser, TheFirstLabelMeasuresInTheLocalesUnit) {
    ScopedEnvironment locale{{"LC_ALL", std::nullopt}, {"LC_MEASUREMENT", "en_US.UTF-8"}};
    StartWithNewLabel();
    vordChild* child = App->GetClient()->GetActiveChild();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->UnitButton->text(), "in");
    EXPECT_EQ(Label().GetUnit(), 1);
    Grab("new_label_in_inches");
}

// Without FORMATS.DEF in the system folder the start fails before the main window and
// the language module are there: the person at the screen reads why in a box, under its
// English title, with the missing file's path; no main window is made.
TEST_F(NewUser, AStartWithoutFormatsDefSaysWhyInABox) {
    const std::string empty = dir_.file("empty");
    fs::create_directory(empty);
    TRegProfile("DESKTOP", true, true).WriteString("System directory", empty.c_str());
    platform::SetMessageAnswerer(nullptr);
    platform::SetAttendedForTests(true);
    QString title, text;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        title = box->windowTitle();
        text = box->text();
        SaveGrab(*box, "app", "start_without_formats");
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    watch.start();
    Arguments = {dir_.file("quorra3")};
    ProgramPath = Arguments.front();
    DeskTop().Silent = false;
    DeskTop().HiddenStart = false;
    vordApp::SetDocManagerFactory(MakeDocManager);
    InstallCommandInterface();
    App = std::make_unique<vordApp>();
    App->InitInstance();
    watch.stop();
    EXPECT_EQ(title.toStdString(), "Error");
    EXPECT_TRUE(text.startsWith("Application unproperly installed.")) << text.toStdString();
    EXPECT_TRUE(
        text.contains(QString::fromStdString("FORMATS.DEF gives no character format: " + empty + "/FORMATS.DEF")))
        << text.toStdString();
    EXPECT_EQ(App->GetMainWindow(), nullptr);
}

}  // namespace
