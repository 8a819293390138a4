#pragma once
// Values that must come back from a save and a load exactly as they went in: characters a
// decoder may take for a marker (U+FEFF), controls, line breaks of both kinds, the markup's
// own characters and references written as plain text.
#include <QString>
#include <QStringList>

inline QStringList HostileValues() {
    return {
        QStringLiteral("\uFEFF"),
        QStringLiteral("\uFEFFleading mark"),
        QStringLiteral("trailing mark\uFEFF"),
        QStringLiteral("\uFEFF\uFEFFtwo"),
        QStringLiteral("\x01\x02 controls \x1F\x7F"),
        QStringLiteral("\ttab\t"),
        QStringLiteral("one\r\ntwo\r\n"),
        QStringLiteral("\r\nlead and lone\rcr"),
        QStringLiteral("lf\nand\r\ncrlf"),
        QStringLiteral("&"),
        QStringLiteral("a & b &"),
        QStringLiteral("&amp;&quot;&lt;"),
        QStringLiteral("&#65279;&#1044;&#252;&#x41;&#;"),
        QStringLiteral("\"quoted\" <tag/> 'single'"),
        QStringLiteral("  spaces  "),
        QStringLiteral("\u00A0nbsp\u2028line sep\u2029para"),
        QStringLiteral("Ёж 😀 \uFFFD"),
    };
}
