#pragma once
// A connection's translations of statement texts, kept by text for the column
// catalog the connection holds. The connection locks around every call.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "host/db/OracleTranslator.h"
#include "host/db/SchemaCatalog.h"

namespace otc::db {

class SqlDialect;

class TranslationCache {
  public:
    explicit TranslationCache(const SqlDialect& dialect) : dialect_(dialect) {}

    // Takes the catalog new texts are translated for and forgets the
    // translations made for the old one.
    void setCatalog(std::shared_ptr<const SchemaCatalog> catalog);
    const std::shared_ptr<const SchemaCatalog>& catalog() const { return catalog_; }

    // The translation of a text, from the cache when known; before a new text is
    // translated, beforeNewText runs (the connection brings its catalog up to
    // date there). A text whose binds are given numbers where they meet a text
    // (numberBinds) has a translation of its own.
    std::shared_ptr<const Translation> translation(const QString& oracleSql, const QStringList& numberBinds,
                                                   const std::function<void()>& beforeNewText);
    // The translation for these bound values (see Translation::textBinds).
    std::shared_ptr<const Translation> translationFor(const QString& oracleSql, const QVariantMap& params,
                                                      const std::function<void()>& beforeNewText);

  private:
    const SqlDialect& dialect_;
    std::shared_ptr<const SchemaCatalog> catalog_;
    QHash<QString, std::shared_ptr<const Translation>> byText_;
};

// A translation as one text for the engine: its statement alone, or every
// statement ended by ";" and a new line.
QString engineText(const Translation& t);

}  // namespace otc::db
