/*
 * Drives the reading, checking and describing of the business settings from one table, Settings,
 * which ties a key to a process-wide variable and, for some keys, to a member of NoteSettings. The
 * kind of a setting is the alternative its variant holds, and small visitors do the work for each
 * kind: one tests a text, one assigns it, one gives its numeric range and one copies the current
 * value into a note. The load runs database rows through the same assignment that single calls
 * use, then fills the company values. The variables are plain globals without a lock, so the code
 * relies on its callers to keep to one thread.
 */
#include "core/SystemSettings.h"

#include "core/AppGlobals.h"
#include "core/LoadQuery.h"
#include "core/NoteSettings.h"
#include "platform/db/MemTable.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <type_traits>
#include <variant>

namespace {

// An integer; a value that does not convert, or lies outside lowest..highest, takes the fall-back.
struct IntegerSetting {
    int* value;
    int fallback;
    int lowest = INT_MIN;
    int highest = INT_MAX;
};

// An integer read as true when non-zero; a value that does not convert reads as false.
struct SwitchSetting {
    bool* value;
};

// A floating-point number; text that does not convert, or that converts to an infinity or NaN,
// takes the fall-back.
struct RealSetting {
    double* value;
    double fallback;
};

struct TextSetting {
    QString* value;
};

// Where a note keeps the setting, when it is one of the note's (NoteSettings).
using NoteMember = std::variant<std::monostate, int NoteSettings::*, bool NoteSettings::*,
                                double NoteSettings::*, QString NoteSettings::*>;

// One row of the table. The note member stays monostate for a setting that a note does not carry,
// and CopyToNote then skips it.
struct SystemSetting {
    QStringView key;
    std::variant<IntegerSetting, SwitchSetting, RealSetting, TextSetting> target;
    NoteMember note = {};
};

constexpr int PageSizeFallback = 30;
constexpr int DecimalsFallback = 2;
constexpr int SeparatorFallback = 1;
constexpr int HighestAmountMode = 3;

// The targets are addresses of globals, so an assignment through this const table still changes
// the settings. A note member must have exactly the type its target points to: CopyToNote passes
// over a mismatched pair without any compile error. calcflag is the one integer with limits of its
// own, 0 to 3, so a stored 4 gives its fall-back 0. Lookup takes the first row with a matching
// key, so a second row with the same key would never be reached.
const SystemSetting Settings[] = {
    {u"pagesize", IntegerSetting{&ListPageSize, PageSizeFallback}},
    {u"softname", TextSetting{&softname}},
    {u"amtminus", SwitchSetting{&amtminus}, &NoteSettings::amtminus},
    {u"amtunit", TextSetting{&amtunit}, &NoteSettings::amtunit},
    {u"printfixed", SwitchSetting{&printfixed}},
    {u"lower2upper", SwitchSetting{&lower2upper}, &NoteSettings::lower2upper},
    {u"editbillcode", SwitchSetting{&editbillcode}},
    {u"editbilldate", SwitchSetting{&editbilldate}},
    {u"taxrate", RealSetting{&taxrate, 0.0}, &NoteSettings::taxrate},
    {u"calcflag", IntegerSetting{&calcflag, 0, 0, HighestAmountMode}, &NoteSettings::calcflag},
    {u"modalcalc", TextSetting{&modalcalc}, &NoteSettings::modalcalc},
    {u"definecalc0", TextSetting{&definecalc0}, &NoteSettings::definecalc0},
    {u"definecalc1", TextSetting{&definecalc1}, &NoteSettings::definecalc1},
    {u"definecalc2", TextSetting{&definecalc2}, &NoteSettings::definecalc2},
    {u"definecalc3", TextSetting{&definecalc3}, &NoteSettings::definecalc3},
    {u"weightcalc", TextSetting{&weightcalc}, &NoteSettings::weightcalc},
    {u"mareacalc1", TextSetting{&mareacalc1}, &NoteSettings::mareacalc1},
    {u"mareacalc2", TextSetting{&mareacalc2}, &NoteSettings::mareacalc2},
    {u"point_qty", IntegerSetting{&point_qty, DecimalsFallback}, &NoteSettings::point_qty},
    {u"point_weight", IntegerSetting{&point_weight, DecimalsFallback}, &NoteSettings::point_weight},
    {u"point_marea", IntegerSetting{&point_marea, DecimalsFallback}, &NoteSettings::point_marea},
    {u"point_price", IntegerSetting{&point_price, DecimalsFallback}, &NoteSettings::point_price},
    {u"point_amt", IntegerSetting{&point_amt, DecimalsFallback}, &NoteSettings::point_amt},
    {u"point_ratio", IntegerSetting{&point_ratio, DecimalsFallback}},
    {u"comma_qty", IntegerSetting{&comma_qty, SeparatorFallback}},
    {u"comma_weight", IntegerSetting{&comma_weight, SeparatorFallback}},
    {u"comma_marea", IntegerSetting{&comma_marea, SeparatorFallback}},
    {u"comma_price", IntegerSetting{&comma_price, SeparatorFallback}},
    {u"comma_amt", IntegerSetting{&comma_amt, SeparatorFallback}},
    {u"autosave_billboxdata", SwitchSetting{&autosave_billboxdata}},
    {u"input_companyname", SwitchSetting{&input_companyname}},
    {u"sync_customerdata", SwitchSetting{&sync_customerdata}},
};

// Base 10 is fixed, so "010" is 10 and "0x10" does not convert. "12.5", an empty text and a number
// beyond the range of int give no value either.
std::optional<int> strictInteger(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Whether the text reads as a value of the setting, as the load reads it.
struct Reads {
    const QString& text;

    bool operator()(const IntegerSetting& s) const {
        const std::optional<int> read = strictInteger(text);
        return read && *read >= s.lowest && *read <= s.highest;
    }
    bool operator()(const SwitchSetting&) const { return strictInteger(text).has_value(); }
    bool operator()(const RealSetting&) const {
        bool ok = false;
        const double read = text.toDouble(&ok);
        return ok && std::isfinite(read);
    }
    bool operator()(const TextSetting&) const { return true; }
};

// Writes the text into the setting's variable. The variable is written even when the result is
// false, because the fall-back replaces the old value. Numbers are tested through Reads, so a
// check made beforehand and the assignment agree on what is usable.
struct Assign {
    const QString& text;

    bool operator()(const IntegerSetting& s) const {
        const bool usable = Reads{text}(s);
        *s.value = usable ? *strictInteger(text) : s.fallback;
        return usable;
    }
    bool operator()(const SwitchSetting& s) const {
        // "0" switches off and returns true, "-1" switches on, and "yes" switches off but returns
        // false. The result tells whether the text was readable, not what the switch became.
        const std::optional<int> read = strictInteger(text);
        *s.value = read && *read != 0;
        return read.has_value();
    }
    bool operator()(const RealSetting& s) const {
        const bool usable = Reads{text}(s);
        *s.value = usable ? text.toDouble() : s.fallback;
        return usable;
    }
    bool operator()(const TextSetting& s) const {
        *s.value = text;
        return true;
    }
};

constexpr int RealPlaces = 6;
constexpr double LargestWhole = 999999999.0; // what an int holds of nine digits
constexpr double LargestReal = 999999999.0;

// The number a setting's value holds.
struct NumberOf {
    // Both limits are cut to nine digits: pagesize, which has the full int range, gives -999999999
    // to 999999999, while calcflag keeps its 0 to 3.
    std::optional<SettingNumber> operator()(const IntegerSetting& s) const {
        return SettingNumber{0, std::max<double>(s.lowest, -LargestWhole),
                             std::min<double>(s.highest, LargestWhole)};
    }
    std::optional<SettingNumber> operator()(const SwitchSetting&) const { return SettingNumber{0, 0, 1}; }
    std::optional<SettingNumber> operator()(const RealSetting&) const {
        return SettingNumber{RealPlaces, -LargestReal, LargestReal};
    }
    std::optional<SettingNumber> operator()(const TextSetting&) const { return std::nullopt; }
};

// The pointer leads into the static table and is never owned by the caller. Null means an unknown
// key, which the callers accept as valid or answer with no number.
const SystemSetting* settingOf(const QString& key) {
    for (const SystemSetting& setting : Settings)
        if (setting.key == key)
            return &setting;
    return nullptr;
}

} // namespace

bool IsFormulaSetting(const QString& key) {
    // This list is separate from Settings, so a new formula key has to be added in both places.
    static const QStringView Formulas[] = {u"modalcalc",   u"definecalc0", u"definecalc1", u"definecalc2",
                                           u"definecalc3", u"weightcalc",  u"mareacalc1",  u"mareacalc2"};
    return std::find(std::begin(Formulas), std::end(Formulas), key) != std::end(Formulas);
}

QStringList SystemSettingKeys() {
    QStringList keys;
    for (const SystemSetting& setting : Settings) {
        keys.append(setting.key.toString());
    }
    return keys;
}

namespace {

// Copies a process-wide value into the note's member of the same kind.
struct CopyToNote {
    NoteSettings& settings;

    // std::visit compiles this for each combination of target kind and member kind, including ones
    // the table does not contain, such as a text target with an int member. The tests are
    // therefore if constexpr: an ordinary if would not compile for those pairs.
    template <class Target, class Member> void operator()(const Target& target, Member member) const {
        if constexpr (!std::is_same_v<Member, std::monostate>) {
            using Value = std::remove_reference_t<decltype(settings.*member)>;
            if constexpr (std::is_same_v<decltype(target.value), Value*>)
                settings.*member = *target.value;
        }
    }
};

} // namespace

NoteSettings CurrentNoteSettings() {
    NoteSettings settings;
    // Members that no table row names keep the defaults of NoteSettings.
    for (const SystemSetting& setting : Settings)
        std::visit(CopyToNote{settings}, setting.target, setting.note);
    return settings;
}

bool ApplySystemSetting(const QString& key, const QString& value) {
    const SystemSetting* setting = settingOf(key);
    // An unknown key counts as success, so a false result means only that a known key had an
    // unusable value.
    return !setting || std::visit(Assign{value}, setting->target);
}

std::optional<SettingNumber> SystemSettingNumber(const QString& key) {
    const SystemSetting* setting = settingOf(key);
    return setting ? std::visit(NumberOf{}, setting->target) : std::nullopt;
}

bool IsSystemSettingValue(const QString& key, const QString& value) {
    const SystemSetting* setting = settingOf(key);
    return !setting || std::visit(Reads{value}, setting->target);
}

namespace {

void applySettingRows(db::MemTable& sysSet) {
    for (int row = 0; row < sysSet.rowCount(); ++row) {
        sysSet.moveTo(row);
        // The result is dropped, so one unreadable value does not stop the rows after it. Later
        // rows overwrite earlier ones: with keys 9 and 4 for the same setting, descending order
        // applies 9 first and 4 remains.
        ApplySystemSetting(sysSet.text(QStringLiteral("cfgkey")), sysSet.text(QStringLiteral("cfgvalues")));
    }
}

void loadCompanyInformation(db::MemTable& regUser) {
    LoadQuery(regUser, QueryMode::AllRows, "xt_userinfo a", "*", "userinfoid desc", 1, {});
    if (!regUser.isActive()) {
        return;
    }
    // An active result without rows gives four empty texts, whereas the return above leaves the
    // previous company values in place.
    const bool found = regUser.first();
    const auto column = [&](const char* name) {
        return found ? regUser.text(QString::fromLatin1(name)) : QString();
    };
    CompanyName = column("username");
    CompanyLinkman = column("linkman");
    CompanyPhone = column("phone");
    CompanyAddress = column("adr");
}

} // namespace

void LoadSystemSettings(db::MemTable& sysSet, db::MemTable& regUser) {
    try {
        LoadQuery(sysSet, QueryMode::AllRows, "xt_accountset a", "cfgkey,cfgvalues", "accountsetid desc", 1,
                  SqlText("typeflag=0"));
        // The settings come before the company information, so an exception while they are applied
        // also skips the company values.
        applySettingRows(sysSet);
        loadCompanyInformation(regUser);
    } catch (...) {
        // The load keeps what it assigned so far.
    }
}
