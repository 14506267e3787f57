/*
 * Reads a keyring item back by running secret-tool search --all with the query's service and
 * account, then parses its text output into a ToolView of item count, label, secret and
 * attributes.
 */
#pragma once

#include "platform/SecretBackend.h"

#include <QMap>
#include <QProcess>
#include <QString>

namespace kerplin::test {

// An item as the keyring's own command-line tool sees it: a reader that shares no code with us.
struct ToolView
{
    int count = 0;
    QString label;
    QString secret;
    QMap<QString, QString> attributes;
};

inline ToolView viewWithTool(const SecretQuery& query)
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"),
        {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("service"), query.service,
            QStringLiteral("account"), query.account});
    tool.waitForFinished(10000);
    ToolView view;
    // Standard error is read together with standard output, so field lines on either stream are
    // parsed.
    const QString out = QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError());
    for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Each bracketed header line starts one item; with several items, later fields overwrite
        // earlier ones.
        if (line.startsWith(QLatin1Char('['))) {
            ++view.count;
            continue;
        }
        const qsizetype eq = line.indexOf(QStringLiteral(" = "));
        if (eq < 0)
            continue;
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 3);
        // Example: "attribute.account = me" becomes attributes["account"], since mid(10) drops
        // "attribute.".
        if (key == QLatin1String("label"))
            view.label = value;
        else if (key == QLatin1String("secret"))
            view.secret = value;
        else if (key.startsWith(QLatin1String("attribute.")))
            view.attributes.insert(key.mid(10), value);
        else if (key == QLatin1String("schema"))
            view.attributes.insert(QStringLiteral("xdg:schema"), value);
    }
    return view;
}

} // namespace kerplin::test
