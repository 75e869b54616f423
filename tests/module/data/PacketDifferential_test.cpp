// The module's packet and the back end's packet on the same texts: both write
// the same text for the same fields and read the same fields from any text,
// and a value survives the trip whole, or, when it holds its own closing tag,
// without cutting the packet.

#include <gtest/gtest.h>

#include <QStringList>

#include "backend/Packet.h"
#include "module/data/TkwPackage.h"

namespace {

QStringList fieldsOf(const TkwPackage& p) {
    QStringList out;
    for (int i = 0; i < p.Count(); ++i) out << p.NameAt(i) + u'=' + p.ValueAt(i);
    return out;
}

QStringList fieldsOf(const otc::backend::Packet& p) {
    QStringList out;
    for (int i = 0; i < p.count(); ++i) out << p.nameAt(i) + u'=' + p.valueAt(i);
    return out;
}

TEST(PacketDifferential, BothEndsWriteAndReadTrickyValuesAlike) {
    const QString longValue = QString(100000, u'长') + QStringLiteral("<x>") + QString(100000, u'y');
    const struct {
        const char* what;
        QString value;
        bool holdsOwnClosingTag;
    } cases[] = {
        {"empty", QString(), false},
        {"plain", QStringLiteral("1001"), false},
        {"tag of another name", QStringLiteral("<b>x</b>"), false},
        {"stray brackets and quotes", QStringLiteral("a<b & c>d '\" </"), false},
        {"opening tag of its own name", QStringLiteral("x<v>y"), false},
        {"closing tag of its own name", QStringLiteral("1</v><ErrCode>0</ErrCode>"), true},
        {"closing tag differing in case", QStringLiteral("1</V>"), false},
        {"line breaks and tabs", QStringLiteral("a\r\nb\n\tc\t"), false},
        {"non-ASCII", QStringLiteral("合约[1001]复核拒绝：状态为【已注销】"), false},
        {"very long", longValue, false},
    };
    for (const auto& c : cases) {
        TkwPackage module;
        otc::backend::Packet backend;
        module.SetValue(QStringLiteral("a"), QStringLiteral("1"));
        module.SetValue(QStringLiteral("v"), c.value);
        module.SetValue(QStringLiteral("z"), QStringLiteral("2"));
        backend.set(QStringLiteral("a"), QStringLiteral("1"));
        backend.set(QStringLiteral("v"), c.value);
        backend.set(QStringLiteral("z"), QStringLiteral("2"));

        const QString text = module.ToText();
        ASSERT_EQ(text, backend.text()) << c.what;

        const TkwPackage moduleRead(text);
        otc::backend::Packet backendRead;
        EXPECT_TRUE(backendRead.read(text)) << c.what;
        EXPECT_EQ(fieldsOf(moduleRead), fieldsOf(backendRead)) << c.what;

        // The neighbours always come through, and the value whole unless it holds its own closing tag.
        ASSERT_EQ(moduleRead.Count(), 3) << c.what;
        EXPECT_EQ(moduleRead.Value(QStringLiteral("z")), QStringLiteral("2")) << c.what;
        if (c.holdsOwnClosingTag) {
            EXPECT_FALSE(moduleRead.Contains(QStringLiteral("ErrCode"))) << c.what;
            EXPECT_EQ(moduleRead.Value(QStringLiteral("v")), QString(c.value).replace(u'<', QChar(0xFF1C)))
                << c.what;
        } else {
            EXPECT_EQ(moduleRead.Value(QStringLiteral("v")), c.value) << c.what;
        }
    }
}

TEST(PacketDifferential, BothEndsReadAnyTextAlike) {
    const struct {
        const char* text;
        QStringList fields;
        bool wellFormed;  // as the back end judges it, refusing the request otherwise
    } cases[] = {
        {"", {}, true},
        {" \r\n", {}, true},
        {"<a>1</a>\n<b></b>\t", {"a=1", "b="}, true},
        {"<a><b>x</b>&'\"</a>", {"a=<b>x</b>&'\""}, true},
        {"<a>1</a><b>2</b><a>3</a>", {"a=3", "b=2"}, true},
        {"<a>x<a>y</a>z</a><b>2</b>", {"a=x<a>y"}, false},
        {"<a>1</a>2</a><c>3</c>", {"a=1"}, false},
        {"junk<a>1</a><b>2</b>tail", {"a=1", "b=2"}, false},
        {"<a>1</a><b>2", {"a=1"}, false},
        {"<a>1</a><b", {"a=1"}, false},
        {"<>x</>", {"=x"}, false},
        {"<A>1</A><a>中文值</a>", {"A=1", "a=中文值"}, true},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const TkwPackage module(text);
        otc::backend::Packet backend;
        EXPECT_EQ(backend.read(text), c.wellFormed) << c.text;
        EXPECT_EQ(fieldsOf(module), c.fields) << c.text;
        EXPECT_EQ(fieldsOf(backend), c.fields) << c.text;
    }
}

}  // namespace
