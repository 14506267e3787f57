#pragma once

#include <QList>
#include <QPointer>
#include <QString>

class QWidget;

namespace kerplin {

// Where the keyboard goes when the control the user pressed gives way to others: a question that
// takes a button's place, a row that closes again, a page that another replaces. Left to Qt, a
// control that hides hands the focus on as Tab would, and a page built anew starts on its first
// control: a screen reader names a control the user never reached, and the next key acts on it.
//
// The rule: what takes the pressed control's place takes the focus (the first control of a
// question, the chosen item); what closes gives it back to the control that opened it, on the
// page or on the page that comes back.
class FocusHandOver final
{
public:
    // Shows `arriving`, then, when the keyboard's focus is on or in one of `leaving`, gives it to
    // `target`, and hides `leaving` last: the focus goes straight to `target`, through no
    // control on the way. Without a `target` that can take it, Qt moves the focus on as before.
    static void replace(const QList<QWidget*>& leaving, const QList<QWidget*>& arriving, QWidget* target);
    // Whether the focus of `widget`'s window is on `widget` or inside it (the window need not be
    // active).
    static bool holds(const QWidget* widget);
    // Gives `target` the focus when it is shown and enabled; false when it can't take it.
    static bool give(QWidget* target);

    // A control that opens another page carries a key, the same each time its page is built: when
    // the page comes back, the focus returns to the control with the key it had when it left.
    static void setReturnKey(QWidget* control, const QString& key);
    // The key of the control with the focus in `page`, or of its nearest ancestor with one; empty
    // when none.
    static QString returnKeyIn(const QWidget* page);
    // The shown, enabled control in `page` with `key`, or what stands for it (see below), or null.
    static QWidget* withReturnKey(const QWidget* page, const QString& key);

    // Where the focus is in a page, told so that the same place can be found in the page built
    // anew in its stead: the control's key, else what it is called, else where Tab reaches it.
    struct Spot
    {
        QString key;
        QString name;
        int position = -1;
        bool isEmpty() const { return key.isEmpty() && name.isEmpty() && position < 0; }
    };
    // The focused control's spot in `page`; empty when the focus is elsewhere.
    static Spot spotIn(const QWidget* page);
    // The control at `spot` in `page` (built anew, with the same controls in the same places), or
    // null.
    static QWidget* atSpot(const QWidget* page, const Spot& spot);

    // A control that may be folded away when its page comes back (a row of a group that starts
    // folded) names the key of what stands for it meanwhile, the group's title: the focus that
    // comes back to it lands there.
    static void setStandIn(QWidget* control, const QString& key);
    // A control its page may come back without (the row of a friend since hidden) names the keys
    // of the controls around it, nearest first; they go with its return key, and the focus that
    // comes back to it lands on the first of them the page shows.
    static void setNeighbours(QWidget* control, const QStringList& keys);

    // While it lives, a page that comes back in the window of `anyWidget` gives the focus to the
    // control with `key` (or what stands for it) rather than to the control that opened the page
    // that left: an action that ends its page names what it brought about on the page it returns
    // to (the row of a friend just added). It lasts as long as that action, so it never steers a
    // later return.
    class Landing final
    {
    public:
        Landing(QWidget* anyWidget, const QString& key);
        ~Landing();
        Landing(const Landing&) = delete;
        Landing& operator=(const Landing&) = delete;

    private:
        QPointer<QWidget> m_window;
    };
};

} // namespace kerplin
