/*
 * Shows the caller's fixed-size history array as a list and edits it in place. The constructor
 * reloads the entries through the load callback, builds the list and buttons, then adds one row
 * per entry up to the first entry without a file name. Each row keeps its entry index in column
 * 0's UserRole, which accept and RemoveSelected read back. Clear and Remove change the shared
 * array and call the save callback at once, so Cancel does not undo them.
 */
#include "app/dialogs/FileHistoryDialog.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QShortcut>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstring>
#include <string_view>

#include "platform/qt/AnsiText.h"

namespace {

// Reads a fixed char field that may lack a terminating NUL: strnlen stops at N, so a field of N
// bytes with no NUL yields all N bytes.
template <size_t N>
std::string_view FieldBytes(const char (&field)[N])
{
    return std::string_view(field, strnlen(field, N));
}

// Position after the last directory separator of either kind.
qsizetype FileNameStart(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype backslash = path.lastIndexOf(QLatin1Char('\\'));
    // The later of the two separators wins, so paths written with either kind work. With neither,
    // both searches give -1, the start is 0 and the whole string is the name.
    return (slash > backslash ? slash : backslash) + 1;
}

QString FileNameOf(const THistoryEntry& entry)
{
    const QString path = QString::fromLocal8Bit(FieldBytes(entry.Name));
    return path.mid(FileNameStart(path));
}

}   // namespace

TFileHistoryDialog::TFileHistoryDialog(QWidget* parent, THistoryEntry* entries, std::function<void()> loadHistory,
                                       std::function<void()> saveHistory)
    : TPlayerDialog(parent, QStringLiteral("File History"), QStringLiteral("history")), Entries(entries),
      SaveHistory(std::move(saveHistory))
{
    // The entries are reloaded before the rows are built, so the list shows what the settings hold
    // when the dialog opens.
    if (loadHistory)
        loadHistory();

    HistoryList = new QTreeWidget(this);
    HistoryList->setColumnCount(4);
    HistoryList->setHeaderLabels(
        {QStringLiteral("#"), QStringLiteral("Filename"), QStringLiteral("Song Title"), QStringLiteral("Location")});
    HistoryList->setRootIsDecorated(false);
    HistoryList->setSortingEnabled(false);
    HistoryList->setSelectionMode(QAbstractItemView::SingleSelection);
    HistoryList->setSelectionBehavior(QAbstractItemView::SelectRows);
    HistoryList->setAllColumnsShowFocus(true);
    HistoryList->header()->setStretchLastSection(false);
    for (int column = 0; column < 4; ++column)
        HistoryList->setColumnWidth(column, 100);
    HistoryList->setMinimumSize(Du(257), Du(170));
    connect(HistoryList, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { RowActivated(item); });

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Clear = new QPushButton(QStringLiteral("C&lear"), this);
    Remove = new QPushButton(QStringLiteral("&Remove"), this);
    Remove->setAutoDefault(false);
    Remove->setToolTip(QStringLiteral("Remove the selected song from the history (Delete)"));
    ok->setAccessibleDescription(QStringLiteral("Open the selected song"));
    cancel->setAccessibleDescription(QStringLiteral("Close without opening a song"));
    Clear->setAccessibleDescription(QStringLiteral("Empty the whole history"));
    Remove->setAccessibleDescription(QStringLiteral("Remove the selected song from the history"));
    HistoryList->setAccessibleName(QStringLiteral("Recently opened songs"));
    HistoryList->setAccessibleDescription(
        QStringLiteral("One row per song: number, file name, title and folder; missing files are marked"));
    // Delete acts only while the list has focus, so the key is not taken from other widgets.
    auto* removeKey = new QShortcut(QKeySequence::Delete, HistoryList);
    removeKey->setContext(Qt::WidgetShortcut);
    connect(removeKey, &QShortcut::activated, this, &TFileHistoryDialog::RemoveSelected);
    connect(Remove, &QPushButton::clicked, this, &TFileHistoryDialog::RemoveSelected);
    ok->setDefault(true);
    // The list keeps Enter for OK; Clear must not take it.
    Clear->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TFileHistoryDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &TFileHistoryDialog::reject);
    connect(Clear, &QPushButton::clicked, this, &TFileHistoryDialog::ClearHistory);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    buttons->addWidget(Remove);
    buttons->addWidget(Clear);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(HistoryList, 1);
    layout->addLayout(buttons);
    resize(Du(268), Du(207));

    FillList();
}

QStringList TFileHistoryDialog::RowCells(int index, const THistoryEntry& entry)
{
    const QString path = QString::fromLocal8Bit(FieldBytes(entry.Name));
    const qsizetype nameStart = FileNameStart(path);
    QString name = path.mid(nameStart);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // dot > 0 keeps a name that starts with a dot whole: ".profile" stays as it is, while
    // "song.mid" becomes "song".
    if (dot > 0)
        name.truncate(dot);
    return {QString::number(index), name, AnsiToQString(FieldBytes(entry.Title)), path.left(nameStart)};
}

void TFileHistoryDialog::FillList()
{
    HistoryList->clear();
    if (!Entries)
        return;
    for (int i = 0; i < THistoryEntry::Count; ++i) {
        // The first empty name ends the list; RemoveSelected keeps the used entries at the front
        // by shifting later ones down.
        if (FileNameOf(Entries[i]).isEmpty())
            break;
        const QStringList cells = RowCells(i, Entries[i]);
        auto* item = new QTreeWidgetItem(HistoryList, cells);
        item->setData(0, Qt::UserRole, i);
        // A file that is gone: greyed, in italics, with a warning sign and a tip.
        if (IsMissing(Entries[i])) {
            item->setData(0, MissingRole, true);
            item->setIcon(1, style()->standardIcon(QStyle::SP_MessageBoxWarning));
            QFont italic = font();
            italic.setItalic(true);
            for (int column = 0; column < 4; ++column) {
                item->setForeground(column, palette().brush(QPalette::Disabled, QPalette::Text));
                item->setFont(column, italic);
                item->setToolTip(column, QStringLiteral("The file is no longer there; Remove takes it off the list."));
            }
            item->setData(1, Qt::AccessibleTextRole, cells[1] + QStringLiteral(" (missing)"));
        }
    }
}

void TFileHistoryDialog::accept()
{
    QTreeWidgetItem* item = HistoryList->currentItem();
    // A current item that is not selected does not count; OK then only puts focus back on the
    // list.
    if (!item || !item->isSelected()) {
        HistoryList->setFocus();
        return;
    }
    Selected = item->data(0, Qt::UserRole).toInt();
    TPlayerDialog::accept();
}

void TFileHistoryDialog::RowActivated(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // The double-clicked row is made current first so that accept reads it.
    HistoryList->setCurrentItem(item);
    accept();
}

void TFileHistoryDialog::ClearHistory()
{
    HistoryList->clear();
    if (Entries) {
        for (int i = 0; i < THistoryEntry::Count; ++i)
            Entries[i].Clear();
    }
    if (SaveHistory)
        SaveHistory();
}

bool TFileHistoryDialog::IsMissing(const THistoryEntry& entry)
{
    // A free entry is never reported missing. isFile is false both for a path that is gone and for
    // one that names a folder.
    return !entry.IsFree() && !QFileInfo(QString::fromLocal8Bit(FieldBytes(entry.Name))).isFile();
}

void TFileHistoryDialog::RemoveSelected()
{
    QTreeWidgetItem* item = HistoryList->currentItem();
    if (!item || !Entries)
        return;
    const int index = item->data(0, Qt::UserRole).toInt();
    const int row = HistoryList->indexOfTopLevelItem(item);
    // Later entries move down one place and the last slot is cleared. With A B C and B removed,
    // the array becomes A, C and an empty slot.
    for (int i = index; i < THistoryEntry::Count - 1; ++i)
        Entries[i] = Entries[i + 1];
    Entries[THistoryEntry::Count - 1].Clear();
    if (SaveHistory)
        SaveHistory();
    FillList();
    // After refilling, the same row stays current, or the new last row when the last one was
    // removed. With no rows left, nothing is set.
    const int count = HistoryList->topLevelItemCount();
    if (count > 0)
        HistoryList->setCurrentItem(HistoryList->topLevelItem(row < count ? row : count - 1));
}
