// Pinyin initials of Chinese text. GB2312 orders its level-1 characters by
// pinyin, so each initial letter covers one range of area/position codes; the
// level-2 characters (ordered by radical) that are common in names of places,
// companies and people come from a small table.
#include <QHash>
#include <QStringEncoder>
#include <array>
#include <mutex>

#include "host/core/HostFunctions.h"

namespace {

// Stores only where a range starts; it ends just before the next entry's start, so kLevel1 must
// stay sorted by code.
struct Range {
    int first;  // area * 100 + position of the first character with this initial
    char letter;
};

// GB2312 level 1: 16-01 .. 55-89. I, U and V start no syllable.
constexpr std::array<Range, 23> kLevel1 = {{
    {1601, 'A'}, {1637, 'B'}, {1833, 'C'}, {2078, 'D'}, {2274, 'E'}, {2302, 'F'}, {2433, 'G'}, {2594, 'H'},
    {2787, 'J'}, {3106, 'K'}, {3212, 'L'}, {3472, 'M'}, {3635, 'N'}, {3722, 'O'}, {3730, 'P'}, {3858, 'Q'},
    {4027, 'R'}, {4086, 'S'}, {4390, 'T'}, {4558, 'W'}, {4684, 'X'}, {4925, 'Y'}, {5249, 'Z'},
}};
// Closes the Z range, which has no following entry. Without this bound the level-2 characters,
// whose codes start at 5601, would all come out as Z.
constexpr int kLevel1Last = 5589;

// Common level-2 characters.
constexpr const char16_t* kLevel2[][2] = {
    {u"圳", u"Z"}, {u"鑫", u"X"}, {u"昊", u"H"}, {u"晟", u"S"}, {u"淼", u"M"}, {u"璟", u"J"}, {u"奕", u"Y"},
    {u"泓", u"H"}, {u"灏", u"H"}, {u"沣", u"F"}, {u"邯", u"H"}, {u"郸", u"D"}, {u"蚌", u"B"}, {u"亳", u"B"},
    {u"衢", u"Q"}, {u"婺", u"W"}, {u"嵊", u"S"}, {u"鄞", u"Y"}, {u"闵", u"M"}, {u"琦", u"Q"}, {u"瀚", u"H"},
    {u"煜", u"Y"}, {u"熠", u"Y"}, {u"弈", u"Y"}, {u"翊", u"Y"}, {u"珏", u"J"}, {u"钰", u"Y"}, {u"铂", u"B"},
    {u"锂", u"L"}, {u"钴", u"G"}, {u"钛", u"T"}, {u"镍", u"N"}, {u"钼", u"M"}, {u"锆", u"G"}, {u"钯", u"B"},
    {u"铟", u"Y"}, {u"锗", u"Z"}, {u"谙", u"A"}, {u"诠", u"Q"}, {u"谛", u"D"}, {u"昶", u"C"}, {u"暹", u"X"},
    {u"曦", u"X"}, {u"旻", u"M"}, {u"杞", u"Q"}, {u"枸", u"G"}, {u"楠", u"N"}, {u"樽", u"Z"}, {u"沅", u"Y"},
    {u"泸", u"L"}, {u"洮", u"T"}, {u"浔", u"X"}, {u"涪", u"F"}, {u"淄", u"Z"}, {u"渝", u"Y"}, {u"湄", u"M"},
    {u"滇", u"D"}, {u"漯", u"L"}, {u"濠", u"H"}, {u"瀛", u"Y"}, {u"炜", u"W"}, {u"烨", u"Y"}, {u"焱", u"Y"},
    {u"琨", u"K"}, {u"琰", u"Y"}, {u"瑜", u"Y"}, {u"璞", u"P"}, {u"甬", u"Y"}, {u"皓", u"H"}, {u"祺", u"Q"},
    {u"禧", u"X"}, {u"绮", u"Q"}, {u"缙", u"J"}, {u"羿", u"Y"}, {u"翎", u"L"}, {u"莞", u"G"}, {u"莘", u"S"},
    {u"邳", u"P"}, {u"郴", u"C"}, {u"鄂", u"E"}, {u"骐", u"Q"}, {u"鲲", u"K"}, {u"婧", u"J"}, {u"娅", u"Y"},
    {u"妍", u"Y"}, {u"媛", u"Y"}, {u"嫣", u"Y"}, {u"璐", u"L"}, {u"岷", u"M"}, {u"嵩", u"S"}, {u"崂", u"L"},
    {u"泗", u"S"}, {u"沭", u"S"}, {u"溧", u"L"}, {u"滁", u"C"}, {u"濮", u"P"}, {u"邕", u"Y"}, {u"邛", u"Q"},
    {u"晋", u"J"}, {u"徽", u"H"}, {u"盂", u"Y"}, {u"犇", u"B"}, {u"翀", u"C"}, {u"瞿", u"Q"}, {u"邬", u"W"},
    {u"蒯", u"K"}, {u"阚", u"K"}, {u"禹", u"Y"}, {u"芮", u"R"}, {u"鄢", u"Y"}, {u"郦", u"L"}, {u"靳", u"J"},
};

// Built on first use and only read afterwards, so several threads can use it without a lock.
const QHash<char16_t, QChar>& level2Table() {
    static const QHash<char16_t, QChar> table = [] {
        QHash<char16_t, QChar> t;
        for (const auto& entry : kLevel2) t.insert(entry[0][0], QChar(entry[1][0]));
        return t;
    }();
    return table;
}

// Keeps the letter of the last range starting at or before the code: 5448 lies past 5249 and gives
// Z, 1700 stops at 1833 and gives B. A code outside level 1 gives a null QChar, which sends the
// caller to the level-2 table.
QChar level1Initial(int code) {
    if (code < kLevel1.front().first || code > kLevel1Last) return {};
    QChar letter;
    for (const Range& r : kLevel1) {
        if (code < r.first) break;
        letter = QLatin1Char(r.letter);
    }
    return letter;
}

}  // namespace

// Maps each UTF-16 unit to exactly one unit, so the result is as long as the text; a character
// without a known initial stays as it is.
QString GetSpellStr(const QString& text) {
    static std::mutex mutex;  // the encoder keeps state between calls
    static QStringEncoder gbk("GBK");
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // ASCII needs no lookup, and half of a surrogate pair cannot be encoded alone, so both are
        // copied through.
        if (c.unicode() < 0x80 || c.isSurrogate()) {
            out += c;
            continue;
        }
        QByteArray bytes;
        {
            std::lock_guard lock(mutex);
            bytes = gbk.encode(QStringView(&c, 1));
        }
        QChar initial;
        if (bytes.size() == 2) {
            const int hi = static_cast<unsigned char>(bytes[0]);
            const int lo = static_cast<unsigned char>(bytes[1]);
            // Only byte pairs from 0xA1 up lie in GB2312's grid of areas and positions. B0 A1
            // becomes area 16, position 1, code 1601, letter A.
            if (hi >= 0xA1 && lo >= 0xA1) initial = level1Initial((hi - 0xA0) * 100 + (lo - 0xA0));
        }
        // Also taken when the encoding was not two bytes long.
        if (initial.isNull()) initial = level2Table().value(c.unicode());
        out += initial.isNull() ? c : initial;
    }
    return out;
}
