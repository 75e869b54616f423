/*
 * Keeps finished Oracle translations by text, so each is made once per catalog, and picks the
 * variant that fits a call's bound values.
 */
#include "host/db/TranslationCache.h"

namespace otc::db {

void TranslationCache::setCatalog(std::shared_ptr<const SchemaCatalog> catalog) {
    catalog_ = std::move(catalog);
    byText_.clear();
}

std::shared_ptr<const Translation> TranslationCache::translation(const QString& oracleSql,
                                                                 const QStringList& numberBinds,
                                                                 const std::function<void()>& beforeNewText) {
    // The null character sets the bind list apart from the SQL: number binds a and b add a null
    // and "a,b", so the key differs from the plain text's.
    const QString key = numberBinds.isEmpty() ? oracleSql : oracleSql + QChar(0) + numberBinds.join(u',');
    auto it = byText_.constFind(key);
    if (it != byText_.constEnd()) return it.value();
    // This may call setCatalog and so empty the map, which is why the catalog is read and the
    // entry inserted only afterwards.
    if (beforeNewText) beforeNewText();
    auto t = std::make_shared<const Translation>(
        translateOracle(oracleSql, dialect_, catalog_.get(), numberBinds));
    byText_.insert(key, t);
    return t;
}

std::shared_ptr<const Translation> TranslationCache::translationFor(
    const QString& oracleSql, const QVariantMap& params, const std::function<void()>& beforeNewText) {
    auto t = translation(oracleSql, {}, beforeNewText);
    if (t->textBinds.isEmpty()) return t;
    const QStringList numbers = numberBoundTextBinds(*t, params);
    return numbers.isEmpty() ? t : translation(oracleSql, numbers, beforeNewText);
}

QString engineText(const Translation& t) {
    if (t.statements.size() == 1 && !t.transactional) return t.statements.front();
    QString out;
    for (const QString& s : t.statements) out += s + QStringLiteral(";\n");
    return out;
}

}  // namespace otc::db
