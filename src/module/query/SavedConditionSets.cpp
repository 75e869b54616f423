/*
 * Keeps the saved condition sets of one scope as a list of packed texts and mirrors each change to
 * the database. A load fills the list; saving, deleting and default changes then run their SQL
 * first and touch the list only on success, so the two stay in step. Callers address sets by their
 * place in the list, which shifts when a set is removed or made the default. Database errors are
 * caught here, shown to the user and turned into a false or Failed result.
 */
#include "module/query/SavedConditionSets.h"

#include "host/core/BusPacket.h"
#include "host/core/HostFunctions.h"
#include "host/db/Connection.h"
#include "module/data/SqlGateway.h"
#include "module/log/Log.h"

namespace otc::query {

namespace {

const QString kTag = QStringLiteral("TfrmBaseMgntQryTemplate_");

void trace(const QString& operation, const QString& sql) {
    otc::log::Trace(5, kTag + operation + QStringLiteral("_sql:") + sql);
}

// Anything but "1" becomes "2", so an empty or odd flag is not carried into a new row.
QString carriedDefault(const QString& flag) {
    return flag == QLatin1String("1") ? flag : QStringLiteral("2");
}

}  // namespace

QString SavedConditionSets::pack(const SavedSet& set) {
    otc::host::BusPacket packet;
    packet.set(QStringLiteral("ID"), QString::number(set.id));
    packet.set(QStringLiteral("Name"), set.name);
    packet.set(QStringLiteral("Default"), set.defaultFlag);
    packet.set(QStringLiteral("Value"), set.value);
    return packet.text();
}

// A packed text without a Default part yields "2", so such a set is never taken for the default.
SavedSet SavedConditionSets::unpack(const QString& packed) {
    otc::host::BusPacket packet;
    packet.read(packed);
    SavedSet set;
    set.id = packet.value(QStringLiteral("ID")).toLongLong();
    set.name = packet.value(QStringLiteral("Name"));
    set.defaultFlag = packet.contains(QStringLiteral("Default")) ? packet.value(QStringLiteral("Default"))
                                                                 : QStringLiteral("2");
    set.value = packet.value(QStringLiteral("Value"));
    return set;
}

// value() hands unpack an empty text for an index outside the list, so a wrong index does not
// abort; callers that need a real set check the range first.
SavedSet SavedConditionSets::at(int index) const { return unpack(packed_.value(index)); }

QStringList SavedConditionSets::names() const {
    QStringList out;
    for (const QString& p : packed_) out << unpack(p).name;
    return out;
}

// Names are compared exactly, including case, and the first match wins; -1 means none.
int SavedConditionSets::indexOfName(const QString& name) const {
    for (int i = 0; i < count(); ++i)
        if (at(i).name == name) return i;
    return -1;
}

// The texts are compared as they stand, not by meaning: "a|=|1^b|=|2" and "b|=|2^a|=|1" count as
// different conditions.
int SavedConditionSets::indexOfValue(const QString& conditionText) const {
    for (int i = 0; i < count(); ++i)
        if (at(i).value == conditionText) return i;
    return -1;
}

// ---- reading ----------------------------------------------------------------------------------

bool SavedConditionSets::load() {
    // Cleared before anything can fail, so a failed read leaves an empty list rather than the sets
    // of an earlier scope.
    packed_.clear();
    // Both reads finish before the list is filled, so an error in the second one cannot leave sets
    // without their items.
    QStringList itemRows, setRows;
    try {
        const QString items = savedItemsSql(scope_);
        trace(QStringLiteral("LoadItems"), items);
        otc::data::OpenSQL(items, itemRows, QStringLiteral("^"));
        const QString sets = savedSetsSql(scope_);
        trace(QStringLiteral("LoadSets"), sets);
        otc::data::OpenSQL(sets, setRows, QStringLiteral("^"));
    } catch (const otc::db::DbError& e) {
        AppMsgStop(e.message());
        return false;
    }
    for (const QString& row : setRows) {
        SavedSet set;
        set.id = kwGetCol(row, 0, QStringLiteral("^")).toLongLong();
        set.name = kwGetCol(row, 1, QStringLiteral("^"));
        set.defaultFlag = kwGetCol(row, 2, QStringLiteral("^"));
        if (set.defaultFlag.isEmpty()) set.defaultFlag = QStringLiteral("2");
        QStringList texts;
        const QString idText = QString::number(set.id);
        for (const QString& item : itemRows) {
            // Only the first "^" separates the id from the item, so a "^" inside a value survives.
            // For the row "12^f|=|1" cut is 2, the id is "12" and the item is "f|=|1". Comparing
            // the whole id keeps set 1 from picking up the items of set 12.
            const qsizetype cut = item.indexOf(u'^');
            if (cut > 0 && item.left(cut) == idText) texts << item.mid(cut + 1);
        }
        // The rows arrive ordered by l_index, so the join restores the saved order. A set without
        // item rows gets an empty text.
        set.value = texts.join(u'^');
        // Putting the default set in front is what toggleDefault relies on when it takes place 0
        // as the set to lose the flag. The others keep the order of their ids.
        if (set.isDefault())
            packed_.prepend(pack(set));
        else
            packed_.append(pack(set));
    }
    return true;
}

// ---- writing ----------------------------------------------------------------------------------

bool SavedConditionSets::run(const QString& operation, const QString& sql, const QString& errorPrefix) {
    // Traced before it runs, so the statement is in the log even if the call does not return
    // normally.
    trace(operation, sql);
    try {
        ExecuteSQL(sql);
        return true;
    } catch (const otc::db::DbError& e) {
        otc::log::Trace(0, kTag + operation + QStringLiteral(" failed: ") + e.message() +
                               QStringLiteral(" The Sql is:") + sql);
        AppMsgStop(errorPrefix + e.message());
        return false;
    }
}

// Draws the id first, then writes the set and its items in one block. The caller's set.id changes
// only after the write succeeded.
bool SavedConditionSets::insert(SavedSet& set) {
    const QString idSql = nextConfigIdSql();
    trace(QStringLiteral("NewConfigId"), idSql);
    qint64 id = 0;
    try {
        bool ok = false;
        id = FetchSQL(idSql).toLongLong(&ok);
        // A result that is no number is thrown as a database error, so it takes the same message
        // and return path as a failed read.
        if (!ok) throw otc::db::DbError(QStringLiteral("seqgeneral gave no number"));
    } catch (const otc::db::DbError& e) {
        AppMsgStop(e.message());
        return false;
    }
    if (!run(QStringLiteral("SaveCondition"),
             insertSetBlock(id, set.name, scope_, set.defaultFlag, conditionItems(set.value))))
        return false;
    set.id = id;
    return true;
}

// Looks first for a set with the same conditions, then for one with the same name. New conditions
// under a new name are added, and under a known name they overwrite that set after a question.
// Known conditions under another name rename their set after a question, unless the name is in
// use. savedIndex is written only when the outcome is Saved.
SavedConditionSets::SaveOutcome SavedConditionSets::save(const QString& typedName, const QString& current,
                                                         int* savedIndex) {
    const QString name = typedName.trimmed();
    if (name.isEmpty()) {
        AppMsgWarn(QStringLiteral("保存条件失败: 名称不能为空"));
        return SaveOutcome::EmptyName;
    }
    const int found = indexOfValue(current);
    int place = -1;
    if (found < 0) {
        const int existing = indexOfName(name);
        if (existing >= 0) {
            // Any answer other than 1 counts as a refusal, and nothing has been written by then.
            if (AppMsgYesNoDefaultNo(QStringLiteral("已存在该条件名称,确定覆盖吗?")) != 1)
                return SaveOutcome::Declined;
            if (!replace(existing, name, current)) return SaveOutcome::Failed;
            place = existing;
        } else {
            // The id 0 is a placeholder that insert replaces. A new set is never the default, so
            // it can go to the end of the list.
            SavedSet set{0, name, QStringLiteral("2"), current};
            if (!insert(set)) return SaveOutcome::Failed;
            packed_.append(pack(set));
            place = count() - 1;
        }
    } else if (at(found).name == name) {
        AppMsgWarn(QStringLiteral("保存条件失败: 未做修改"));
        return SaveOutcome::Unchanged;
    } else {
        if (AppMsgYesNoDefaultNo(QStringLiteral("已存在对应的条件,确定修改为当前名称吗?")) != 1)
            return SaveOutcome::Declined;
        // The set at found is known to have a different name here, so a hit is another set, and
        // renaming would give two sets the same name.
        if (indexOfName(name) >= 0) {
            AppMsgWarn(QStringLiteral("保存条件失败: 名称已被其他条件使用"));
            return SaveOutcome::NameTaken;
        }
        if (!replace(found, name, current)) return SaveOutcome::Failed;
        place = found;
    }
    AppMsgBox(QStringLiteral("保存条件成功"));
    if (savedIndex) *savedIndex = place;
    return SaveOutcome::Saved;
}

// The set at index gets a new number, the name and the conditions, keeping its
// place and its default flag. The new rows are written before the old ones
// go, so a refused write never loses the set.
bool SavedConditionSets::replace(int index, const QString& name, const QString& current) {
    // Copied before any write, because the old id is still needed for the delete after the new
    // rows exist.
    const SavedSet old = at(index);
    SavedSet set{0, name, carriedDefault(old.defaultFlag), current};
    if (!insert(set)) return false;
    if (!run(QStringLiteral("DeleteCondition"), deleteSetBlock(old.id))) {
        run(QStringLiteral("DeleteCondition"), deleteSetBlock(set.id));  // take the new rows back
        return false;
    }
    // Overwrites the entry where it stands, so the places of the other sets do not move.
    packed_[index] = pack(set);
    return true;
}

bool SavedConditionSets::remove(int index) {
    if (index < 0 || index >= count()) return false;
    if (!run(QStringLiteral("DeleteCondition"), deleteSetBlock(at(index).id))) return false;
    packed_.removeAt(index);
    AppMsgBox(QStringLiteral("删除条件成功"));
    return true;
}

// Works on the set with the typed name: a set that is not the default becomes it and moves to the
// front, and one that is the default loses the flag and stays in place. The condition text is used
// only when the list is empty and a first set is added. chosenIndex is left alone when the outcome
// is NotListed or Failed.
SavedConditionSets::DefaultOutcome SavedConditionSets::toggleDefault(const QString& typedName,
                                                                     const QString& current,
                                                                     int* chosenIndex) {
    const QString name = typedName.trimmed();
    const QString failed = QStringLiteral("默认条件操作失败:");
    if (count() == 0) {
        if (name.isEmpty()) return DefaultOutcome::NotListed;  // no set without a name
        SavedSet set{0, name, QStringLiteral("1"), current};
        if (!insert(set)) return DefaultOutcome::Failed;
        packed_.append(pack(set));
        if (chosenIndex) *chosenIndex = 0;
        AppMsgBox(QStringLiteral("设置默认条件成功"));
        return DefaultOutcome::Added;
    }
    const int a = indexOfName(name);
    if (name.isEmpty() || a < 0) return DefaultOutcome::NotListed;
    SavedSet chosen = at(a);
    if (!chosen.isDefault()) {
        // The default set, if there is one, stands at place 0. If none is the default, the block
        // merely writes '2' to that set.
        SavedSet first = at(0);
        if (!run(QStringLiteral("SetDefault"), makeDefaultBlock(first.id, chosen.id), failed))
            return DefaultOutcome::Failed;
        first.defaultFlag = QStringLiteral("2");
        // Slot 0 is rewritten before the list is reordered, while its index still holds. With A,
        // B, C and C chosen, A is stored as "2", C is taken from place 2 and put in front, giving
        // C, A, B. If the chosen set is itself at 0, the rewritten entry is the one removed.
        packed_[0] = pack(first);
        chosen.defaultFlag = QStringLiteral("1");
        chosen.name = name;
        packed_.removeAt(a);
        packed_.prepend(pack(chosen));
        if (chosenIndex) *chosenIndex = 0;
        AppMsgBox(QStringLiteral("设置默认条件成功"));
        return DefaultOutcome::Made;
    }
    if (!run(QStringLiteral("CancelDefault"), cancelDefaultSql(chosen.id), failed))
        return DefaultOutcome::Failed;
    // The set whose default was cancelled is the one that reads "2" now.
    chosen.defaultFlag = QStringLiteral("2");
    // The set keeps its place for now; the next load sorts it in by its id again.
    packed_[a] = pack(chosen);
    if (chosenIndex) *chosenIndex = a;
    AppMsgBox(QStringLiteral("取消默认条件成功"));
    return DefaultOutcome::Cancelled;
}

}  // namespace otc::query
