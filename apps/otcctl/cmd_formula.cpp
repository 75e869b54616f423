// otcctl formula check|translate|trial: the formula language from the command line.
#include <QRegularExpression>

#include "Command.h"
#include "host/db/Connection.h"
#include "module/formula/FormulaCheck.h"
#include "module/formula/FormulaParams.h"
#include "module/formula/FormulaTranslate.h"
#include "module/formula/TrialCalc.h"

namespace {

using namespace otc::formula;

// Prints the checker's message and returns 1 for a formula that fails. No database is opened, so
// the check works without --db.
int checkCommand(const QString& formula) {
    const CheckResult check = checkFormula(formula);
    if (!check.ok) {
        otcctl::printErr(check.message);
        return 1;
    }
    otcctl::printOut(QStringLiteral("公式检查通过"));
    return 0;
}

// Extra parameters on the command line: NAME=NUMBER for a base parameter,
// NAME=NUMBER:ORACLE for a general custom parameter.
bool addListedParameters(const QStringList& words, ParameterTable& table) {
    // The first group is the name, the second the digits of the number, and the optional third the
    // text after the colon. Being static, the pattern is compiled once.
    static const QRegularExpression entry(QStringLiteral("^(.+)=(\\d+)(?::(.*))?$"));
    for (const QString& word : words) {
        const QRegularExpressionMatch m = entry.match(word);
        if (!m.hasMatch()) {
            otcctl::printErr(QStringLiteral("参数格式不正确(应为 名称=序号 或 名称=序号:oracle公式): ") +
                             word);
            // Stops at the first malformed word. Entries before it are already in the table, but
            // the caller gives up on false and drops the table.
            return false;
        }
        const qint64 number = m.captured(2).toLongLong();
        // The start is -1 only when there was no colon. "P=12" therefore becomes a base parameter,
        // while "P=12:" becomes a custom one with empty text; judging by the captured text being
        // empty would mix them up.
        if (m.capturedStart(3) >= 0)
            table.addCustom(m.captured(1), number, m.captured(3));
        else
            table.addBase(m.captured(1), number);
    }
    return true;
}

// Checks the formula first, then fills the table from the database, the command line or both, and
// translates against it. A formula that fails the check ends the command before any database is
// opened.
int translateCommand(const otcctl::Context& ctx, const QString& formula, const QStringList& extra) {
    const CheckResult check = checkFormula(formula);
    if (!check.ok) {
        otcctl::printErr(check.message);
        return 1;
    }
    ParameterTable table;
    // The valid parameters of the database, as the custom-parameter editor loads
    // them; without --db, parameters listed on the command line are enough.
    if (!ctx.dbPath.isEmpty() || extra.isEmpty()) {
        // With neither --db nor listed parameters, this falls back to openDatabase's default path.
        if (!otcctl::openDatabase(ctx)) return 1;
        try {
            table = loadValidParameters();
        } catch (const otc::db::DbError& e) {
            otcctl::printErr(e.message());
            return 1;
        }
    }
    // Listed words are added to whatever was loaded, so with --db they extend the database's
    // parameters for this one call.
    if (!addListedParameters(extra, table)) return 1;
    const TranslateResult translated = translateFormula(formula, table);
    if (!translated.ok) {
        otcctl::printErr(translated.error);
        return 1;
    }
    otcctl::printOut(translated.oracle);
    return 0;
}

// Finds the references in the formula, assigns the words to them, requires a value for each, then
// substitutes and reduces. items, values and given run in parallel: one index means the same
// reference in all three.
int trialCommand(const QString& formula, const QStringList& assignments) {
    // Scanning and substitution both have to use this trimmed text, because the items were found
    // in it.
    const QString trimmed = formula.trimmed();
    const QList<TrialItem> items = scanTrialItems(trimmed);
    QStringList values(items.size());
    QList<bool> given(items.size(), false);
    // Allows "-3", "3.25" and "5.", but not ".5", "+3" or "1e5": a digit must come first after an
    // optional minus sign.
    static const QRegularExpression number(QStringLiteral("^-?\\d+(\\.\\d*)?$"));
    for (const QString& word : assignments) {
        // A reference written "{}" has an empty key, so "=3" gives it its value.
        const int eq = int(word.lastIndexOf(QLatin1Char('=')));
        // The split is at the last equals sign, so a key may contain one: "a=b=3" gives the key
        // "a=b" and the value "3".
        if (eq < 0) {
            otcctl::printErr(QStringLiteral("取值格式不正确(应为 名称=数值): ") + word);
            return 1;
        }
        const QString key = word.left(eq).trimmed();
        const QString value = word.mid(eq + 1).trimmed();
        const auto it =
            std::find_if(items.cbegin(), items.cend(), [&](const TrialItem& i) { return i.key == key; });
        if (it == items.cend()) {
            otcctl::printErr(QStringLiteral("公式中没有该参数: ") + key);
            return 1;
        }
        // An empty value is a field left empty: the message below, in item order.
        if (value.isEmpty()) continue;
        if (!number.match(value).hasMatch()) {
            otcctl::printErr(key + QStringLiteral(":取值不是数值: ") + value);
            return 1;
        }
        const auto index = it - items.cbegin();
        // A later word for the same key replaces an earlier one, so "x=1 x=2" calculates with 2.
        // An empty "x=" after "x=1" was skipped above and leaves 1 in place.
        values[index] = value;
        given[index] = true;
    }
    // Runs after all words are read, so their order does not matter; the first reference in
    // formula order without a value is the one reported.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (!given[i]) {
            otcctl::printErr(items[i].key + QStringLiteral(":不能为空，请重新输入！"));
            return 1;
        }
    }
    const QString substituted = substituteTrialValues(trimmed, items, values);
    // Printed before the reduction, so the substituted formula is still visible when reducing it
    // fails.
    otcctl::printOut(QStringLiteral("试算过程:") + substituted);
    const ReduceResult reduced = reduceFormula(substituted.trimmed());
    if (!reduced.ok) {
        otcctl::printErr(reduced.error);
        return 1;
    }
    otcctl::printOut(QStringLiteral("试算结果:") + reduced.text);
    return 0;
}

int formulaCommand(const otcctl::Context& ctx) {
    const QStringList& args = ctx.args;
    if (args.size() < 2) {
        otcctl::printErr(QStringLiteral("usage: otcctl formula check|translate|trial \"<excel form>\" ..."));
        return 2;
    }
    const QString& action = args[0];
    const QString& formula = args[1];
    const QStringList rest = args.mid(2);
    // check takes no words beyond the formula; with extra ones the command ends with exit code 2.
    if (action == u"check" && rest.isEmpty()) return checkCommand(formula);
    if (action == u"translate") return translateCommand(ctx, formula, rest);
    if (action == u"trial") return trialCommand(formula, rest);
    otcctl::printErr(QStringLiteral("unknown formula action: ") + action);
    return 2;
}

}  // namespace

OTCCTL_COMMAND(formula, "formula",
               "formula check \"<excel form>\" | translate \"<excel form>\" [NAME=NO[:ORACLE] ...] | "
               "trial \"<excel form>\" name=value ...",
               formulaCommand);
