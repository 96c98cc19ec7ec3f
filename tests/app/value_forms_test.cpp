// Every form in which a picture takes a value, given by SET in a job file and printed to
// PDF, prints as the same value written in the output picture; a form that is no value
// of the picture fails its SET line with a message naming the variable. The forms and
// the texts to expect come from a second road: Qt's own writing of dates, times and
// numbers, told in plain words what each picture says.
#include "variables/TFormat.h"
#include "variables/TMoneyPicture.h"
#include "variables/TPicture.h"
#include "variables/TPromptVar.h"

#include "LabelBuilder.h"
#include "RunningDesigner.h"

#include <QDate>
#include <QLocale>
#include <QTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

struct Kind {
    const char* name;
    int type;
    const char *input, *output;
    const char* symbol = "";  // of both money pictures
    int placement = 0;
};

const Kind kKinds[] = {
    {"TimeAP", TPicture::Time, "hh:mm{AM,PM}", "HH:mm"},
    {"TimeAPS", TPicture::Time, "hh:mm:ss{AM,PM}", "HH:mm:ss"},
    {"TimeWin", TPicture::Time, "h:mm:ss{AM,PM}", "h:mm:ss{AM,PM}"},
    {"Time24", TPicture::Time, "HH:mm", "hh:mm{am,pm}"},
    {"Time12", TPicture::Time, "hh:mm", "HH:mm:ss"},
    {"Time24M", TPicture::Time, "HH:mm:ss{AM,PM}", "H:mm"},
    {"TimeDE", TPicture::Time, "h:mm{vorm,nach}", "HH:mm"},
    {"DateYY", TPicture::Date, "DD.MM.YY", "DD.MM.YYYY"},
    {"DateUS", TPicture::Date, "MM/DD/YYYY", "YYYY-MM-DD"},
    {"DateISO", TPicture::Date, "YYYY-MM-DD", "DD/MM/YY"},
    {"DateDash", TPicture::Date, "DD-MM-YY", "D. MMMM YYYY"},
    {"DateShort", TPicture::Date, "D.M.YY", "DD.MM.YY"},
    {"NumEN", TPicture::Number, "9,999.99", "9,999,999.999"},
    {"NumDE", TPicture::Number, "9.999,99", "9,999.99"},
    {"NumPlain", TPicture::Number, "999.99", "9999.99"},
    {"NumInt", TPicture::Number, "9,999,999", "9999999"},
    {"MoneyEN", TPicture::Money, "9,999.99", "9,999.99", "$", TMoneyPicture::SymbolBefore},
    {"MoneyDE", TPicture::Money, "9.999,99", "9.999.999,99", "EUR", TMoneyPicture::SymbolSpaceAfter},
    {"MoneySp", TPicture::Money, "9,999.99", "9,999.99", "$", TMoneyPicture::SymbolSpaceBefore},
};

// A form of a value and what it prints; nothing when the SET line must fail.
struct Form {
    std::string text, printed;
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](char c) { return char(std::tolower(c)); });
    return text;
}

// ------------------------------------------------------------------ times

// What a time picture says: a 12-hour clock where it has a small h, two-digit hours
// for hh or HH, seconds, and the texts in braces after the times before and from noon.
struct Clock {
    bool twelve, zero, seconds;
    std::string am, pm;
};

Clock ClockOf(const std::string& picture) {
    Clock c{picture.find('h') != std::string::npos,
            picture.find("hh") != std::string::npos || picture.find("HH") != std::string::npos,
            picture.find('s') != std::string::npos, "", ""};
    const size_t open = picture.find('{'), comma = picture.find(','), close = picture.find('}');
    if (open != std::string::npos) {
        c.am = picture.substr(open + 1, comma - open - 1);
        c.pm = picture.substr(comma + 1, close - comma - 1);
    }
    return c;
}

std::string Written(const Clock& c, const QTime& t) {
    QString format = c.twelve ? (c.zero ? "hh" : "h") : (c.zero ? "HH" : "H");
    format += ":mm";
    if (c.seconds) format += ":ss";
    if (!c.twelve) return QLocale::c().toString(t, format).toStdString() + (c.pm.empty() ? "" : " " + c.pm);
    // Qt's 12-hour hour (12 after midnight and at noon), with the picture's own marks.
    std::string text = QLocale::c().toString(t, format + " AP").toStdString();
    text.resize(text.size() - 3);
    const std::string& mark = t.hour() < 12 ? c.am : c.pm;
    return mark.empty() ? text : text + " " + mark;
}

std::vector<Form> TimeForms(const Kind& kind) {
    const Clock in = ClockOf(kind.input), out = ClockOf(kind.output);
    std::vector<Form> forms;
    const auto add = [&](const std::string& text, const QTime& value) { forms.push_back({text, Written(out, value)}); };
    for (const QTime& t :
         {QTime(0, 5, 7), QTime(9, 30, 0), QTime(12, 0, 0), QTime(12, 45, 30), QTime(21, 15, 59), QTime(23, 59, 0)}) {
        const QTime minutes(t.hour(), t.minute());
        const QTime shown = in.seconds ? t : minutes;
        // As the picture writes it, unless a 12-hour clock without marks makes it another time.
        if (!in.twelve || !in.am.empty() || (t.hour() > 0 && t.hour() <= 12)) add(Written(in, shown), shown);
        // A 24-hour time, with its seconds or without them, whatever the picture shows.
        add(QLocale::c().toString(t, "HH:mm:ss").toStdString(), t);
        add(QLocale::c().toString(t, "H:mm").toStdString(), minutes);
        if (!in.twelve) continue;
        // The mark in other letters, and without its blank.
        const std::string am = in.am.empty() ? "AM" : in.am, pm = in.pm.empty() ? "PM" : in.pm;
        const std::string twelve = QLocale::c().toString(minutes, "h:mm AP").toStdString();
        add(twelve.substr(0, twelve.size() - 3) + Lower(t.hour() < 12 ? am : pm), minutes);
        // The hour after midnight as older labels wrote it.
        if (t.hour() == 0) add(QLocale::c().toString(minutes, "H:mm").toStdString() + " " + am, minutes);
    }
    // A mark that contradicts the hour, no separator, no hour or minute of a day.
    if (in.twelve) forms.push_back({"21:15 " + (in.am.empty() ? std::string("AM") : in.am), ""});
    for (const char* refused : {"2115", "24:00", "10:75"}) forms.push_back({refused, ""});
    return forms;
}

// ------------------------------------------------------------------ dates

// A date picture in Qt's letters.
QString QtDateFormat(const std::string& picture) {
    std::string format = picture;
    for (char& c : format) {
        if (c == 'D') c = 'd';
        if (c == 'Y') c = 'y';
    }
    return QString::fromStdString(format);
}

std::string WrittenDate(const std::string& picture, const QDate& date) {
    return QLocale::c().toString(date, QtDateFormat(picture)).toStdString();
}

// A year given with two digits: 80 to 99 are of the 1900s, the others of the 2000s.
QDate WithoutCentury(const QDate& date) {
    const int yy = date.year() % 100;
    return QDate(yy >= 80 ? 1900 + yy : 2000 + yy, date.month(), date.day());
}

std::vector<Form> DateForms(const Kind& kind) {
    const std::string in = kind.input;
    const std::string full = in.find("YYYY") == std::string::npos ? Replaced(in, "YY", "YYYY") : in;
    const std::string shortYear = Replaced(full, "YYYY", "YY");
    const char separator = in[in.find_first_of("./- ")];
    std::vector<Form> forms;
    const auto add = [&](const std::string& picture, const QDate& value) {
        forms.push_back({WrittenDate(picture, value), WrittenDate(kind.output, value)});
    };
    for (const QDate& d : {QDate(2024, 3, 5), QDate(1975, 6, 15), QDate(2099, 12, 31), QDate(2000, 2, 29),
                           QDate(1980, 1, 1), QDate(2079, 12, 31), QDate(2100, 1, 1), QDate(1909, 9, 9)}) {
        // As the picture writes it, with the century and without it (then the picture's rule holds).
        add(full, d);
        if (WithoutCentury(d).isValid()) add(shortYear, WithoutCentury(d));
        // Without leading zeros, and with every other separator.
        add(Replaced(Replaced(full, "DD", "D"), "MM", "M"), d);
        for (const char other : {'.', '/', '-', ' '}) {
            if (other != separator) add(Replaced(full, std::string(1, separator), std::string(1, other)), d);
        }
    }
    // No separators, and days that no calendar has: the 31st of February, the 29th in a
    // common year, the 31st of April.
    forms.push_back({Replaced(WrittenDate(full, QDate(1975, 6, 15)), std::string(1, separator), ""), ""});
    for (const auto& [date, day] :
         {std::pair{QDate(2024, 2, 28), "31"}, {QDate(2023, 2, 28), "29"}, {QDate(2024, 4, 28), "31"}})
        forms.push_back({Replaced(WrittenDate(full, date), "28", day), ""});
    return forms;
}

// ------------------------------------------------------------------ numbers

// What a number picture says: with both '.' and ',' the later one is the decimal
// separator; a single one of them is; several of one kind separate thousands.
struct NumberStyle {
    std::string thousands, decimal;
    int decimals;
};

// The digit places before the decimal separator.
int IntegerPlaces(const std::string& picture, const NumberStyle& style) {
    const std::string integer = style.decimal.empty() ? picture : picture.substr(0, picture.rfind(style.decimal[0]));
    return int(std::count(integer.begin(), integer.end(), '9'));
}

NumberStyle StyleOf(const std::string& picture) {
    const size_t point = picture.rfind('.'), comma = picture.rfind(',');
    const auto count = [&](char c) { return std::count(picture.begin(), picture.end(), c); };
    NumberStyle style{"", ".", 0};
    if (point != std::string::npos && comma != std::string::npos) {
        style.decimal = point > comma ? "." : ",";
        style.thousands = point > comma ? "," : ".";
    } else if (count('.') + count(',') == 1) {
        style.decimal = point != std::string::npos ? "." : ",";
    } else if (count('.') + count(',') > 1) {
        style.thousands = point != std::string::npos ? "." : ",";
        style.decimal.clear();
    }
    const size_t decimal = style.decimal.empty() ? std::string::npos : picture.rfind(style.decimal[0]);
    if (decimal != std::string::npos) style.decimals = int(picture.size() - decimal - 1);
    return style;
}

std::string WrittenNumber(const NumberStyle& style, double x, bool grouped = true) {
    QLocale english(QLocale::English);
    if (!grouped || style.thousands.empty()) english.setNumberOptions(QLocale::OmitGroupSeparator);
    const std::string text = english.toString(x, 'f', style.decimals).toStdString();
    return Replaced(Replaced(Replaced(text, ",", "\x01"), ".", style.decimal), "\x01", style.thousands);
}

std::string WithSymbol(const Kind& kind, const std::string& number) {
    switch (kind.placement) {
        case TMoneyPicture::SymbolBefore: return kind.symbol + number;
        case TMoneyPicture::SymbolAfter: return number + kind.symbol;
        case TMoneyPicture::SymbolSpaceBefore: return std::string(kind.symbol) + " " + number;
        default: return number + " " + kind.symbol;
    }
}

std::vector<Form> NumberForms(const Kind& kind) {
    const NumberStyle in = StyleOf(kind.input), out = StyleOf(kind.output);
    const bool money = kind.type == TPicture::Money;
    const auto printed = [&](double x) {
        const std::string number = WrittenNumber(out, x);
        return money ? WithSymbol(kind, number) : number;
    };
    std::vector<Form> forms;
    const double limit = std::pow(10.0, IntegerPlaces(kind.input, in));
    for (const double x : {0.0, 0.5, 7.0, 12.3, 999.99, 1234.56, -1234.56, -1234.0, 9999.99, -0.05, 1234567.0}) {
        // The values the picture has places for.
        const double places = x * std::pow(10.0, in.decimals);
        if (std::fabs(x) >= limit || std::fabs(places - std::round(places)) > 1e-6) continue;
        const std::string written = WrittenNumber(in, x);
        // As the picture writes it, with its symbol and without it, and without thousands separators.
        forms.push_back({money ? WithSymbol(kind, written) : written, printed(x)});
        if (money) forms.push_back({written, printed(x)});
        forms.push_back({WrittenNumber(in, x, false), printed(x)});
        // Without the zeros after the decimal separator, or before it.
        if (in.decimals > 0 && std::round(x) == x) forms.push_back({WrittenNumber({"", "", 0}, x), printed(x)});
        if (std::fabs(x) < 1 && x != 0) forms.push_back({Replaced(written, "0" + in.decimal, in.decimal), printed(x)});
        // The minus sign in front of the symbol.
        if (money && x < 0 && kind.placement == TMoneyPicture::SymbolBefore)
            forms.push_back({"-" + WithSymbol(kind, WrittenNumber(in, -x)), printed(x)});
    }
    // Too long for the picture, a sign in brackets, a letter, separators in the wrong order.
    forms.push_back({WrittenNumber(in, limit * 100 + 0.5), ""});
    for (const char* refused : {"(12)", "12a"}) forms.push_back({refused, ""});
    if (!in.thousands.empty() && !in.decimal.empty())
        forms.push_back({"1" + in.decimal + "234" + in.thousands + "5", ""});
    return forms;
}

std::vector<Form> FormsOf(const Kind& kind) {
    switch (kind.type) {
        case TPicture::Time: return TimeForms(kind);
        case TPicture::Date: return DateForms(kind);
        default: return NumberForms(kind);
    }
}

std::unique_ptr<TPicture> MakePicture(const Kind& kind, const char* text) {
    auto picture = TPicture::Create(kind.type);
    picture->SetText(text);
    if (auto* money = dynamic_cast<TMoneyPicture*>(picture.get())) {
        money->SetSymbol(kind.symbol);
        money->SetPlacement(kind.placement);
    }
    return picture;
}

class ValueForms : public RunningDesigner {
protected:
    void SetUp() override {
        RunningDesigner::SetUp();
        StartIdle();
    }
};

// One label shows a variable of every picture kind, each line "Name=value". Round after
// round, every variable is given its next form that the picture takes and one label is
// printed; the forms that are no values of their pictures are given one a job, each of
// which must stop at its SET with a message naming the variable.
TEST_F(ValueForms, EveryFormPrintsItsValueOrIsRefusedByName) {
    const std::string label = dir_.file("forms.lbl");
    std::map<std::string, std::vector<Form>> accepted, refused;
    {
        LabelBuilder b(1);
        for (const Kind& kind : kKinds) {
            const int format = kind.type == TPicture::Time   ? TFormat::TimeId
                               : kind.type == TPicture::Date ? TFormat::DateId
                                                             : 0;
            for (const Form& form : FormsOf(kind))
                (form.printed.empty() ? refused : accepted)[kind.name].push_back(form);
            TPromptVar* var = b.Prompt(kind.name, accepted[kind.name].front().text.c_str(), 20, format);
            var->SetInputPicture(MakePicture(kind, kind.input));
            var->SetOutputPicture(MakePicture(kind, kind.output));
            var->Prefix = std::string(kind.name) + "=";
            b.Show(var);
        }
        ASSERT_TRUE(b.Save(label));
    }

    size_t rounds = 0;
    for (const auto& [name, forms] : accepted) rounds = std::max(rounds, forms.size());
    std::string job = "LABEL " + label + "\n";
    for (size_t round = 0; round < rounds; ++round) {
        job += "PRINTJOBNAME round" + std::to_string(round) + "\n";
        for (const auto& [name, forms] : accepted)
            if (round < forms.size()) job += "SET " + name + "=\"" + forms[round].text + "\"\n";
        job += "PRINT 1\n";
    }
    RunJob("forms.job", job);
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
    std::map<std::string, std::string> shown;
    for (size_t round = 0; round < rounds; ++round) {
        for (const std::string& line : PrintedLines(dir_.file("round" + std::to_string(round) + ".pdf"))) {
            const size_t equals = line.find('=');
            if (equals != std::string::npos) shown[line.substr(0, equals)] = line.substr(equals + 1);
        }
        for (const auto& [name, forms] : accepted) {
            const Form& form = forms[std::min(round, forms.size() - 1)];
            EXPECT_EQ(shown[name], form.printed) << name << " given \"" << form.text << "\" (round " << round << ")";
        }
        shown.clear();
    }

    int jobNumber = 0;
    for (const auto& [name, forms] : refused) {
        for (const Form& form : forms) {
            Messages.clear();
            const std::string file = "refused" + std::to_string(++jobNumber) + ".job";
            RunJob(file,
                   "LABEL " + label + "\nSET " + name + "=\"" + form.text + "\"\nPRINTJOBNAME " + file + "\nPRINT 1\n");
            EXPECT_FALSE(std::filesystem::exists(dir_.file(file + ".pdf"))) << name << " given \"" << form.text << "\"";
            const std::string said = ::testing::PrintToString(Messages);
            EXPECT_NE(said.find("The variable " + name + " cannot take the value"), std::string::npos)
                << name << " given \"" << form.text << "\": " << said;
        }
    }
}

// Clock times on a 12-hour clock: the hour after midnight is 12 AM and noon's is 12 PM,
// in a picture with two-digit hours and in WIN.INI's default picture alike.
TEST_F(ValueForms, ClockHoursAfterMidnightAndNoon) {
    const std::string label = dir_.file("clock.lbl");
    {
        LabelBuilder b(1);
        b.Show(b.Clock("Marked", TFormat::TimeId, TPicture::Time, "hh:mm{AM,PM}"));
        TClockVar* byDefault = b.Clock("Default", TFormat::TimeId, TPicture::Time, "");
        byDefault->SetInputPicture(TPicture::Create(TPicture::Time));
        b.Show(byDefault);
        b.Show(b.Clock("Day", TFormat::TimeId, TPicture::Time, "HH:mm"));
        ASSERT_TRUE(b.Save(label));
    }
    const struct {
        QTime now;
        std::vector<std::string> printed;
    } cases[] = {
        {QTime(0, 12, 5), {"12:12 AM", "12:12:05 AM", "00:12"}},
        {QTime(12, 12, 5), {"12:12 PM", "12:12:05 PM", "12:12"}},
        {QTime(11, 59, 0), {"11:59 AM", "11:59:00 AM", "11:59"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now.toString().toStdString());
        FixClock(QDateTime(QDate(2030, 3, 5), c.now));
        const std::string name = "clock" + std::to_string(c.now.hour());
        RunJob(name + ".job", "LABEL " + label + "\nPRINTJOBNAME " + name + "\nPRINT 1\n");
        EXPECT_EQ(PrintedLines(dir_.file(name + ".pdf")), c.printed);
    }
    EXPECT_TRUE(Messages.empty()) << ::testing::PrintToString(Messages);
}

}  // namespace
