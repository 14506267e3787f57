#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace kerplin {

// The in-process notice board: a name and a user-info map, posted and handled on the GUI thread.
class NotificationCenter : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const QVariantMap& userInfo)>;

    static NotificationCenter& shared();

    void post(const QString& name, const QVariantMap& userInfo = {});

    // Calls `handler` for every later post of `name` until `context` is destroyed.
    QMetaObject::Connection observe(const QString& name, QObject* context, Handler handler);

Q_SIGNALS:
    void posted(const QString& name, const QVariantMap& userInfo);
};

} // namespace kerplin
