// Feeds arbitrary texts to the bus packet as both ends read it (the module's
// TkwPackage and the back end's request packet), writes what was read and reads
// it again, sends the text back inside a reply, and runs the back end's checks
// of request texts and number fields over every value. Nothing may crash, the
// two ends must read the same fields, a written packet must read back as it was,
// and no value of a reply may pass for another field.
#include <QString>
#include <cstddef>
#include <cstdint>

#include "backend/Packet.h"
#include "backend/RequestText.h"
#include "host/core/HostFunctions.h"
#include "module/data/TkwPackage.h"

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

// The fields of the module's packet equal those of the back end's.
bool sameFields(const TkwPackage& module, const otc::backend::Packet& backend) {
    if (module.Count() != backend.count()) return false;
    for (int i = 0; i < module.Count(); ++i)
        if (module.NameAt(i) != backend.nameAt(i) || module.ValueAt(i) != backend.valueAt(i)) return false;
    return true;
}

// The digits a whole-number text stands for, without sign, "+" or leading zeros.
QString canonicalInteger(QString text) {
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) text.remove(0, 1);
    while (text.size() > 1 && text.startsWith(QLatin1Char('0'))) text.remove(0, 1);
    return negative && text != QLatin1String("0") ? QLatin1Char('-') + text : text;
}

void checkValue(const QString& value) {
    const QString v = value.trimmed();
    if (otc::backend::wholeNumberText(v)) {
        bool ok = false;
        const qint64 n = v.toLongLong(&ok);
        // Accepted digits convert whole or not at all (beyond 64 bits), never in part.
        if (ok) check(QString::number(n) == canonicalInteger(v));
    }
    (void)otc::backend::decimalText(v);
    const QString bad = otc::backend::firstUnencodable(value);
    if (!bad.isEmpty()) check(value.contains(bad));
    (void)GbkLength(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 65536) return 0;
    // The first byte picks the reading of the rest: UTF-8 as the command line and
    // standard input give it, or raw UTF-16 as any caller of the bus may (lone
    // surrogates, NULs).
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    const qsizetype n = qsizetype(size - 1);
    const QString text =
        (data[0] & 1) ? QString(reinterpret_cast<const QChar*>(bytes), n / 2) : QString::fromUtf8(bytes, n);

    const TkwPackage module(text);
    otc::backend::Packet backend;
    (void)backend.read(text);
    check(sameFields(module, backend));

    // What was read, written and read again, is what was read.
    const QString written = module.ToText();
    otc::backend::Packet again;
    const bool wellFormed = again.read(written);
    check(sameFields(module, again));
    bool emptyName = false;
    for (int i = 0; i < again.count(); ++i) emptyName = emptyName || again.nameAt(i).isEmpty();
    check(wellFormed || emptyName);

    (void)otc::backend::requestTextFault(text);
    for (int i = 0; i < backend.count(); ++i) checkValue(backend.valueAt(i));

    // The text inside a reply, as a refusal quoting the request would carry it.
    const qsizetype cut = text.size() / 2;
    otc::backend::Packet reply;
    reply.set(QStringLiteral("ErrCode"), -1);
    reply.set(QStringLiteral("ErrMsg"), text.left(cut));
    reply.set(QStringLiteral("RetMsg_1"), text.mid(cut));
    reply.set(QStringLiteral("return_count"), 1);
    const TkwPackage read(reply.text());
    check(read.Count() == 4);
    check(read.Value(QStringLiteral("ErrCode")) == QLatin1String("-1"));
    check(read.Value(QStringLiteral("return_count")) == QLatin1String("1"));
    check(read.Value(QStringLiteral("ErrMsg")) ==
          otc::host::BusPacket::writtenValue(QStringLiteral("ErrMsg"), text.left(cut)));
    check(read.Value(QStringLiteral("RetMsg_1")) ==
          otc::host::BusPacket::writtenValue(QStringLiteral("RetMsg_1"), text.mid(cut)));
    return 0;
}
