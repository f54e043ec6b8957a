/*
 * Keeps the fixed array of history entries, most recent first, in step with the settings file. Add
 * and the removals reload or shift the array, then write all of it back through the settings
 * object; Clear only empties the array in memory. A null settings pointer makes Load and Save do
 * nothing. Shifting keeps the used entries together at the front, which Count relies on.
 */
#include "app/FileHistory.h"

#include <QFileInfo>
#include <cstring>

#include "app/PlaySettings.h"

void TFileHistory::Load()
{
    if (Settings)
        Settings->ReadHistory(Items);
}

void TFileHistory::Save() const
{
    if (Settings)
        Settings->WriteHistory(Items);
}

void TFileHistory::Clear()
{
    for (THistoryEntry& e : Items)
        e.Clear();
}

void TFileHistory::Add(const QString& path, const char* title)
{
    Load();
    const std::string name = path.toLocal8Bit().toStdString();
    // The slot to open is the first free one or the one holding the same name, else the last,
    // whose entry falls off. With all slots used and no match, entries 0..8 move to 1..9 and the
    // old last one is lost.
    int n = THistoryEntry::Count - 1;
    for (int i = 0; i < THistoryEntry::Count - 1; ++i) {
        if (Items[i].IsFree() || name == Items[i].Name) {
            n = i;
            break;
        }
    }
    for (int i = n; i > 0; --i)
        Items[i] = Items[i - 1];
    THistoryEntry::CopyText(Items[0].Name, name);
    THistoryEntry::CopyText(Items[0].Title, title ? title : "");
    Save();
}

bool TFileHistory::Remove(int index)
{
    if (index < 0 || index >= THistoryEntry::Count || Items[index].IsFree())
        return false;
    for (int i = index; i < THistoryEntry::Count - 1; ++i)
        Items[i] = Items[i + 1];
    Items[THistoryEntry::Count - 1].Clear();
    Save();
    return true;
}

int TFileHistory::RemoveMissing()
{
    int removed = 0;
    // Runs from the end, so an entry moved up by a shift has already been checked.
    for (int i = THistoryEntry::Count - 1; i >= 0; --i) {
        if (IsMissing(i)) {
            for (int k = i; k < THistoryEntry::Count - 1; ++k)
                Items[k] = Items[k + 1];
            Items[THistoryEntry::Count - 1].Clear();
            ++removed;
        }
    }
    if (removed)
        Save();
    return removed;
}

bool TFileHistory::IsMissing(int index) const
{
    if (index < 0 || index >= THistoryEntry::Count || Items[index].IsFree())
        return false;
    return !QFileInfo(QString::fromLocal8Bit(Items[index].Name)).isFile();
}

int TFileHistory::Count() const
{
    int n = 0;
    // Stops at the first free entry, so entries after a gap are not counted.
    while (n < THistoryEntry::Count && !Items[n].IsFree())
        ++n;
    return n;
}
