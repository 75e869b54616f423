#include "host/db/OracleTranslator.h"

#include "host/db/Connection.h"
#include "host/db/SqlTokenizer.h"

namespace otc::db {

using Tokens = std::vector<SqlToken>;

namespace {

QString joinTokens(const Tokens& tokens) {
    QString out;
    for (const SqlToken& t : tokens) out += t.isTrivia() ? (t.kind == SqlToken::Comment ? QStringLiteral(" ") : t.text) : t.text;
    return out.trimmed();
}

std::vector<Tokens> splitStatements(const Tokens& tokens) {
    std::vector<Tokens> out;
    Tokens current;
    for (const SqlToken& t : tokens) {
        if (t.isSymbol(u";")) {
            out.push_back(std::move(current));
            current.clear();
        } else {
            current.push_back(t);
        }
    }
    out.push_back(std::move(current));
    std::erase_if(out, [](const Tokens& s) {
        return std::all_of(s.begin(), s.end(), [](const SqlToken& t) { return t.isTrivia(); });
    });
    return out;
}

}  // namespace

Translation translateOracle(const QString& oracleSql) {
    Translation result;
    const auto parts = splitStatements(tokenizeSql(oracleSql));
    for (const Tokens& p : parts) result.statements.append(joinTokens(p));
    result.transactional = result.statements.size() > 1;
    return result;
}

}  // namespace otc::db
