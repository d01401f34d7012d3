#pragma once

#include <QListWidget>

// The list of what the new-document dialog can create: per entry a big icon and its caption, 41
// pixels high, the selected entry in the system's colours for selected items. An entry's data is
// the id of its icon, which also names its kind.
class C_NewListBox : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kEntryHeight = 41;
    static constexpr int kNewForm = 144;
    static constexpr int kNewProject = 191;

    explicit C_NewListBox(QWidget* parent = nullptr);

    // Adds the entry of an icon id (144 form, 191 project; the database, macro and wizard kinds
    // 114, 194, 195 and 196 can be drawn but are never offered).
    void AddEntry(int itemData);
    int itemData(int row) const;
    // The caption string of an entry's icon id; 0 for an unknown id.
    static int captionId(int itemData);
};
