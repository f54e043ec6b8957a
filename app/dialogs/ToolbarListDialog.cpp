/*
 * Lists each toolbar by its window title, preselected when it is not hidden, and on OK shows or
 * hides each toolbar to match its row. Rows and toolbars are paired by index.
 */
#include "app/dialogs/ToolbarListDialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

TToolbarListDialog::TToolbarListDialog(QWidget* parent, const QList<QToolBar*>& toolbars)
    : TPlayerDialog(parent, QStringLiteral("Toolbar List"), QStringLiteral("toolbars")), Toolbars(toolbars)
{
    ToolbarList = new QListWidget(this);
    // Each click toggles one item on its own, with no modifier keys needed.
    ToolbarList->setSelectionMode(QAbstractItemView::MultiSelection);
    ToolbarList->setAccessibleName(QStringLiteral("Toolbars"));
    ToolbarList->setAccessibleDescription(QStringLiteral("The selected toolbars are shown"));
    // A null toolbar still gets an empty, unselected row, so that row i keeps matching Toolbars[i]
    // for accept.
    for (QToolBar* toolbar : Toolbars) {
        auto* item = new QListWidgetItem(toolbar ? toolbar->windowTitle() : QString(), ToolbarList);
        // isHidden, not isVisible: the frame itself may not be shown yet.
        item->setSelected(toolbar && !toolbar->isHidden());
    }

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TToolbarListDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &TToolbarListDialog::reject);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(ToolbarList, 1);
    layout->addLayout(buttons);
    ToolbarList->setMinimumSize(Du(118), Du(68));
    setMinimumSize(Du(176), Du(83));
}

void TToolbarListDialog::accept()
{
    // Bounded by both counts, and null entries are skipped, so a row without a toolbar changes
    // nothing.
    for (int i = 0; i < Toolbars.size() && i < ToolbarList->count(); ++i) {
        if (Toolbars[i])
            Toolbars[i]->setVisible(ToolbarList->item(i)->isSelected());
    }
    TPlayerDialog::accept();
}
