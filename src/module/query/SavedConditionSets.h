#pragma once
// The operator's named condition sets of one query dialog, kept in
// TTemplateQueryConfig (one row per set) and TTemplateFieldInfo (one row per
// condition item). In memory each set is one packed text
// "<ID>n</ID><Name>..</Name><Default>1|2</Default><Value>condition text</Value>",
// in the order of the dialog's name box, the default set first.
//
// The operations ask and tell the user through the host's boxes with the
// dialog's texts, and change the list in memory only when the database took
// the change.

#include <QString>
#include <QStringList>
#include <functional>

#include "module/query/QueryStatements.h"

namespace otc::query {

struct SavedSet {
    qint64 id = 0;
    QString name;
    QString defaultFlag;  // "1" the default set, "2" not (a missing one counts as "2")
    QString value;        // the condition text
    bool isDefault() const { return defaultFlag == QLatin1String("1"); }
};

class SavedConditionSets {
  public:
    enum class SaveOutcome { Saved, EmptyName, Unchanged, NameTaken, Declined, Failed };
    enum class DefaultOutcome { Made, Cancelled, Added, NotListed, Failed };

    explicit SavedConditionSets(SetScope scope = {}) : scope_(std::move(scope)) {}
    void setScope(const SetScope& scope) { scope_ = scope; }
    const SetScope& scope() const { return scope_; }

    // Reads the sets of the scope; false (the list cleared, the error shown) when a read failed.
    bool load();

    int count() const { return int(packed_.size()); }
    SavedSet at(int index) const;
    QStringList names() const;
    QString packedText(int index) const { return packed_.value(index); }
    int indexOfName(const QString& name) const;
    // The first set whose condition text is the text, or -1.
    int indexOfValue(const QString& conditionText) const;

    // Saves the current condition text under the name with the outcomes and
    // messages of the save: refused names, unchanged sets, the questions before
    // overwriting or renaming. savedIndex receives the set's place.
    SaveOutcome save(const QString& name, const QString& current, int* savedIndex = nullptr);
    // Deletes the set at index; false (list unchanged) when the database refused.
    bool remove(int index);
    // Makes the named set the default, or cancels it when it is the default;
    // with no sets at all, adds one under the name as the default.
    // chosenIndex receives the set's place afterwards.
    DefaultOutcome toggleDefault(const QString& name, const QString& current, int* chosenIndex = nullptr);

    static QString pack(const SavedSet& set);
    static SavedSet unpack(const QString& packed);

  private:
    // Writes the set under a new number (set.id); false when the database refused.
    bool insert(SavedSet& set);
    bool replace(int index, const QString& name, const QString& current);
    // Runs one block, traced; a refusal is logged and shown (after the prefix).
    bool run(const QString& operation, const QString& sql, const QString& errorPrefix = QString());

    SetScope scope_;
    QStringList packed_;
};

}  // namespace otc::query
