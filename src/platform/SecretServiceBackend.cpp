/*
 * Implements SecretBackend on libsecret's blocking calls. Each operation builds an Operation,
 * which starts a Deadline watchdog and opens the Secret Service connection under its cancellable,
 * then finds items by their service and account attributes. copy returns the data of the first
 * unlocked match; update and remove go through changeEach, which refuses if any match is locked;
 * add writes only into an already open default collection. Locked items and collections are
 * answered as failure rather than unlocked. Every failure is logged at debug level.
 */
#include "SecretServiceBackend.h"

#include "platform/PlatformLogging.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <condition_variable>
#include <libsecret/secret.h>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace kerplin {

namespace {

// Two string attributes identify an item; the null entry ends the list. With SECRET_SCHEMA_NONE
// the schema name stays part of every search, so items stored under other schemas are not matched.
const SecretSchema* itemSchema()
{
    static const SecretSchema schema = {
        "kerplin.GenericPassword",
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
    };
    return &schema;
}

// Values are the token store's JSON, so they are stored as text: the keyring's own tools show
// them as such.
constexpr const char* contentType = "text/plain";

// Deleters that free each GLib or libsecret type with its own release function; ListFree releases
// each item in the list, then the list itself.
struct ObjectUnref
{
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, ObjectUnref>;

struct ErrorFree
{
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

struct ValueUnref
{
    void operator()(SecretValue* value) const { secret_value_unref(value); }
};
using ValuePtr = std::unique_ptr<SecretValue, ValueUnref>;

struct ListFree
{
    void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};
using ItemList = std::unique_ptr<GList, ListFree>;

struct TableUnref
{
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
using AttributeTable = std::unique_ptr<GHashTable, TableUnref>;

// Cancels every call made with its cancellable once the time is up. libsecret's blocking calls
// run their own main loop, so a watchdog thread is what can interrupt them.
class Deadline
{
public:
    // The watchdog waits until the operation ends or the time runs out. On timeout it cancels,
    // which makes the call in progress and every later call using this cancellable fail.
    explicit Deadline(std::chrono::milliseconds timeout)
        : m_cancellable(g_cancellable_new())
    {
        m_watchdog = std::thread([this, timeout] {
            std::unique_lock lock(m_mutex);
            // The predicate also covers a destructor that ran before the thread began waiting;
            // wait_for returns false only when time ran out with m_finished still false.
            if (!m_finishedChanged.wait_for(lock, timeout, [this] { return m_finished; }))
                g_cancellable_cancel(m_cancellable.get());
        });
    }
    ~Deadline()
    {
        {
            std::lock_guard lock(m_mutex);
            // Set under the lock so the watchdog's predicate sees it; the destructor then blocks
            // only until the thread wakes and ends.
            m_finished = true;
        }
        m_finishedChanged.notify_one();
        m_watchdog.join();
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

    GCancellable* cancellable() const { return m_cancellable.get(); }

private:
    GObjectPtr<GCancellable> m_cancellable;
    std::mutex m_mutex;
    std::condition_variable m_finishedChanged;
    bool m_finished = false;
    std::thread m_watchdog;
};

// Without an address GLib would autolaunch a session bus of its own (and with it an unlocked
// but empty keyring, or a prompt): answer failure instead.
bool sessionBusKnown()
{
    // Either an explicit address, or the standard socket in the runtime folder.
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

AttributeTable attributesOf(const SecretQuery& query)
{
    // The table owns both keys and values (g_free), so each is duplicated; the UTF-8 temporaries
    // live until g_strdup has copied them.
    AttributeTable table(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
    g_hash_table_insert(table.get(), g_strdup("service"), g_strdup(query.service.toUtf8().constData()));
    g_hash_table_insert(table.get(), g_strdup("account"), g_strdup(query.account.toUtf8().constData()));
    return table;
}

void logFailure(const char* what, const ErrorPtr& error)
{
    // A null error, for example a null result with no GError, is logged as "no answer".
    qCDebug(lcSecrets) << what << "failed:" << (error ? error->message : "no answer");
}

// One operation: the shared connection to the Secret Service under one deadline.
class Operation
{
public:
    // m_deadline is declared before m_service, so the timeout already runs while connecting.
    // Without a bus m_service stays null, and each caller checks service() before going on.
    explicit Operation(std::chrono::milliseconds timeout)
        : m_deadline(timeout)
    {
        if (!sessionBusKnown()) {
            qCDebug(lcSecrets) << "no session bus";
            return;
        }
        GError* error = nullptr;
        m_service.reset(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, cancellable(), &error));
        if (!m_service)
            logFailure("connecting to the Secret Service", ErrorPtr(error));
    }

    SecretService* service() const { return m_service.get(); }
    GCancellable* cancellable() const { return m_deadline.cancellable(); }

    // Every item of our schema matching `query`. Never unlocks (that would prompt).
    std::optional<ItemList> search(const SecretQuery& query, bool loadSecrets)
    {
        const AttributeTable attributes = attributesOf(query);
        // SECRET_SEARCH_ALL returns every match, not only the first; secrets are loaded only when
        // asked for (copy). Without an unlock flag, locked items stay locked.
        const auto flags = static_cast<SecretSearchFlags>(
            SECRET_SEARCH_ALL | (loadSecrets ? SECRET_SEARCH_LOAD_SECRETS : SECRET_SEARCH_NONE));
        GError* error = nullptr;
        ItemList items(secret_service_search_sync(
            service(), itemSchema(), attributes.get(), flags, cancellable(), &error));
        // The error is checked, not the list: no match is a null list with no error.
        if (error) {
            logFailure("searching", ErrorPtr(error));
            return std::nullopt;
        }
        return items;
    }

private:
    Deadline m_deadline;
    GObjectPtr<SecretService> m_service;
};

bool anyLocked(GList* items)
{
    for (GList* i = items; i; i = i->next) {
        if (secret_item_get_locked(SECRET_ITEM(i->data)))
            return true;
    }
    return false;
}

// Applies `change` to every item matching `query`; all of them must be open.
template <typename Change>
SecretStatus changeEach(
    std::chrono::milliseconds timeout, const SecretQuery& query, const char* what, Change change)
{
    Operation op(timeout);
    if (!op.service())
        return SecretStatus::failure;
    const auto items = op.search(query, false);
    if (!items)
        return SecretStatus::failure;
    // A null list after a clean search means nothing matched.
    if (!*items)
        return SecretStatus::itemNotFound;
    // Checked before any change, so a mix of locked and open items is refused with none of them
    // touched.
    if (anyLocked(items->get()))
        return SecretStatus::failure;
    for (GList* i = items->get(); i; i = i->next) {
        GError* error = nullptr;
        // A failure part way leaves the items already changed as they are now.
        if (!change(SECRET_ITEM(i->data), op.cancellable(), &error)) {
            logFailure(what, ErrorPtr(error));
            return SecretStatus::failure;
        }
    }
    return SecretStatus::success;
}

ValuePtr valueOf(const QByteArray& data)
{
    return ValuePtr(secret_value_new(data.constData(), data.size(), contentType));
}

} // namespace

SecretServiceBackend::SecretServiceBackend(std::chrono::milliseconds timeout)
    : m_timeout(timeout)
{ }

const char* SecretServiceBackend::schemaName()
{
    return itemSchema()->name;
}

SecretBackend::CopyResult SecretServiceBackend::copy(const SecretQuery& query)
{
    Operation op(m_timeout);
    // A default CopyResult is failure with no data.
    if (!op.service())
        return {};
    const auto items = op.search(query, true);
    if (!items)
        return {};
    if (!*items)
        return {SecretStatus::itemNotFound, {}};
    // Locked matches are skipped and the first unlocked one answers; if every match is locked, the
    // answer is failure.
    for (GList* i = items->get(); i; i = i->next) {
        SecretItem* item = SECRET_ITEM(i->data);
        if (secret_item_get_locked(item))
            continue;
        // The secret was loaded by the search; null here is failure.
        const ValuePtr value(secret_item_get_secret(item));
        if (!value)
            return {};
        gsize length = 0;
        const gchar* bytes = secret_value_get(value.get(), &length);
        // The length is passed explicitly, so data holding NUL bytes comes back whole.
        return {SecretStatus::success, QByteArray(bytes, static_cast<qsizetype>(length))};
    }
    qCDebug(lcSecrets) << "the item is locked";
    return {};
}

SecretStatus SecretServiceBackend::update(const SecretQuery& query, const QByteArray& data)
{
    const ValuePtr value = valueOf(data);
    // One value is built and written to each matching item.
    return changeEach(
        m_timeout, query, "updating", [&](SecretItem* item, GCancellable* cancellable, GError** error) {
            return secret_item_set_secret_sync(item, value.get(), cancellable, error);
        });
}

SecretStatus SecretServiceBackend::add(const SecretQuery& query, const QString& label, const QByteArray& data)
{
    Operation op(m_timeout);
    if (!op.service())
        return SecretStatus::failure;
    // Creating a default collection, or writing to a locked one, would ask the user for a
    // password: only an open default collection is written to.
    GError* error = nullptr;
    // A null collection, whether or not an error comes with it, is failure.
    const GObjectPtr<SecretCollection> collection(secret_collection_for_alias_sync(
        op.service(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, op.cancellable(), &error));
    if (!collection) {
        logFailure("finding the default collection", ErrorPtr(error));
        return SecretStatus::failure;
    }
    if (secret_collection_get_locked(collection.get())) {
        qCDebug(lcSecrets) << "the default collection is locked";
        return SecretStatus::failure;
    }
    const AttributeTable attributes = attributesOf(query);
    const ValuePtr value = valueOf(data);
    // The item is stored into this collection, named by its D-Bus object path.
    const gchar* path = g_dbus_proxy_get_object_path(G_DBUS_PROXY(collection.get()));
    if (!secret_service_store_sync(op.service(), itemSchema(), attributes.get(), path,
            label.toUtf8().constData(), value.get(), op.cancellable(), &error)) {
        logFailure("adding", ErrorPtr(error));
        return SecretStatus::failure;
    }
    return SecretStatus::success;
}

SecretStatus SecretServiceBackend::remove(const SecretQuery& query)
{
    // secret_item_delete_sync takes the item, the cancellable and the error slot and returns
    // success, just as a change must, so it is passed directly.
    return changeEach(m_timeout, query, "deleting", secret_item_delete_sync);
}

} // namespace kerplin
