/*
 * Keeps one help window, built on first request and reached through the two file-scope pointers,
 * in which a QTextBrowser shows help pages compiled into Qt resources. ShowContents and ShowTopic
 * both turn a topic into a resource URL with TopicUrl and pass it to Show. Show builds the window
 * if needed, hangs it under any open modal dialog and loads the page. Closing the window deletes
 * it, so both pointers turn null and the next request builds a new one; Quit deletes it at once.
 */
#include "app/dialogs/HelpWindow.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QShortcut>
#include <QToolButton>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <functional>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

// The help pages live in a static library: register them before the first use.
static void InitHelpResources()
{
    // The flag makes registration run once, however many topics are asked for.
    static bool done = false;
    if (!done) {
        Q_INIT_RESOURCE(help);
        done = true;
    }
}

namespace {

// Both guarded pointers clear themselves when the window is deleted, on close or by Quit, and the
// browser goes with it as its child; a null HelpWindowInstance means the window must be built
// again.
QPointer<QWidget> HelpWindowInstance;
QPointer<QTextBrowser> HelpBrowser;

// Moves the window under another parent (none: top level) where it was.
void Reparent(QWidget* window, QWidget* parent)
{
    // Saved first because setParent hides the widget and need not keep its position; both are put
    // back afterwards.
    const QRect geometry = window->geometry();
    const bool shown = window->isVisible();
    window->setParent(parent, Qt::Window);
    window->setGeometry(geometry);
    if (shown)
        window->show();
}

// Loads url into the single help window, building it on first use, and brings the window to the
// front.
void Show(QWidget* parent, const QString& url)
{
    if (!HelpWindowInstance) {
        QWidget* window = new QWidget(nullptr, Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QStringLiteral("Quavermark Player Help"));
        window->setObjectName(QStringLiteral("HelpWindow"));
        window->setAccessibleName(QStringLiteral("Help"));
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto* browser = new QTextBrowser(window);
        browser->setObjectName(QStringLiteral("HelpBrowser"));
        // Links to outside sources open through the desktop instead of in this browser.
        browser->setOpenExternalLinks(true);
        browser->setAccessibleName(QStringLiteral("Help page"));
        browser->setAccessibleDescription(QStringLiteral("The text of the help page; links lead to other pages"));
        // Back, Forward and Contents, as in every browser.
        auto* bar = new QHBoxLayout;
        bar->setContentsMargins(4, 4, 4, 4);
        const struct {
            const char* Name;
            const char* Text;
            const char* Tip;
            QStyle::StandardPixmap Icon;
        } buttons[] = {{"HelpBack", "&Back", "Go back to the previous page (Alt+Left)", QStyle::SP_ArrowBack},
                       {"HelpForward", "&Forward", "Go forward again (Alt+Right)", QStyle::SP_ArrowForward},
                       {"HelpContents", "&Contents", "Show the contents page (Alt+Home)", QStyle::SP_DirHomeIcon}};
        // Kept so the buttons can be wired to the browser after the loop; the order follows the
        // table: back, forward, contents.
        QToolButton* made[3] = {};
        for (int i = 0; i < 3; ++i) {
            auto* button = new QToolButton(window);
            button->setObjectName(QString::fromLatin1(buttons[i].Name));
            button->setText(QString::fromLatin1(buttons[i].Text));
            button->setToolTip(QString::fromLatin1(buttons[i].Tip));
            button->setIcon(window->style()->standardIcon(buttons[i].Icon));
            button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            button->setAccessibleName(QString::fromLatin1(buttons[i].Text).remove(u'&'));
            button->setAccessibleDescription(QString::fromLatin1(buttons[i].Tip));
            bar->addWidget(button);
            made[i] = button;
        }
        bar->addStretch();
        // Back and Forward start disabled, as a fresh browser has no history; the
        // backwardAvailable and forwardAvailable connections below turn them on and off.
        made[0]->setEnabled(false);
        made[1]->setEnabled(false);
        QObject::connect(made[0], &QToolButton::clicked, browser, &QTextBrowser::backward);
        QObject::connect(made[1], &QToolButton::clicked, browser, &QTextBrowser::forward);
        // Contents asks TopicUrl for an empty topic, which yields the index page.
        QObject::connect(made[2], &QToolButton::clicked, browser,
                         [browser] { browser->setSource(QUrl(THelpWindow::TopicUrl({}))); });
        QObject::connect(browser, &QTextBrowser::backwardAvailable, made[0], &QToolButton::setEnabled);
        QObject::connect(browser, &QTextBrowser::forwardAvailable, made[1], &QToolButton::setEnabled);
        layout->addLayout(bar);
        layout->addWidget(browser);
        // Esc and Ctrl+W close; Alt+Left and Alt+Right go back and forward.
        const auto shortcut = [window](const QKeySequence& keys, const std::function<void()>& run) {
            auto* s = new QShortcut(keys, window);
            s->setContext(Qt::WindowShortcut);
            QObject::connect(s, &QShortcut::activated, window, run);
        };
        shortcut(QKeySequence(Qt::Key_Escape), [window] { window->close(); });
        shortcut(QKeySequence(QStringLiteral("Ctrl+F4")), [window] { window->close(); });
        shortcut(QKeySequence(QStringLiteral("Ctrl+W")), [window] { window->close(); });
        shortcut(QKeySequence(Qt::ALT | Qt::Key_Left), [browser] { browser->backward(); });
        shortcut(QKeySequence(Qt::ALT | Qt::Key_Right), [browser] { browser->forward(); });
        shortcut(QKeySequence(Qt::ALT | Qt::Key_Home),
                 [browser] { browser->setSource(QUrl(THelpWindow::TopicUrl({}))); });
        // This size is set only when the window is built; later Show calls keep any size the user
        // gave it.
        window->resize(640, 520);
        HelpWindowInstance = window;
        HelpBrowser = browser;
    }
    QWidget* window = HelpWindowInstance;
    // A modal dialog blocks every window but its own: while one is open, the
    // help belongs to it, and becomes a window of its own again when the
    // dialog ends.
    QWidget* modal = QApplication::activeModalWidget();
    // A caller inside a modal dialog counts even when no modal widget is active at this moment.
    if (!modal && parent && parent->window()->isModal())
        modal = parent->window();
    // Skipping the case where the help already belongs to this dialog keeps finished from being
    // connected again on every Show.
    if (modal && modal != window && window->parentWidget() != modal) {
        Reparent(window, modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            // The check covers a help window that has since moved under another dialog, which this
            // older dialog's end then leaves alone. Taking the help back out to top level keeps it
            // from being deleted along with the dialog, its parent.
            QObject::connect(dialog, &QDialog::finished, window, [window, dialog] {
                if (window->parentWidget() == dialog)
                    Reparent(window, nullptr);
            });
        }
    }
    HelpBrowser->setSource(QUrl(url));
    window->show();
    window->raise();
    // raise and activateWindow also bring back a window that is already open behind others, not
    // only a new one.
    window->activateWindow();
}

}   // namespace

// A name of letters, digits, underscores and hyphens with a page under :/help/ gives that page;
// anything else, including an empty name or one with slashes or dots, gives the contents page. For
// example "loop" gives qrc:/help/loop.html when that file was compiled in.
QString THelpWindow::TopicUrl(const QString& topic)
{
    // Registration has to come before QFile::exists, or no help page would be found.
    InitHelpResources();
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_-]+$"));
    if (plainName.match(topic).hasMatch()) {
        const QString path = QStringLiteral(":/help/") + topic + QStringLiteral(".html");
        if (QFile::exists(path))
            return QStringLiteral("qrc") + path;
    }
    return QStringLiteral("qrc:/help/index.html");
}

void THelpWindow::ShowContents(QWidget* parent) { Show(parent, TopicUrl({})); }

void THelpWindow::ShowTopic(QWidget* parent, const QString& topic) { Show(parent, TopicUrl(topic)); }

// Deletes the window at once instead of closing it; the guarded pointers then read null.
void THelpWindow::Quit()
{
    if (HelpWindowInstance)
        delete HelpWindowInstance.data();
}

// Window and Browser give null while no help window exists.
QWidget* THelpWindow::Window() { return HelpWindowInstance.data(); }

QTextBrowser* THelpWindow::Browser() { return HelpBrowser.data(); }
