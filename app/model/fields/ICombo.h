/*
 * The choice field keeps its list of texts beside the value held by the text-field base, and its
 * nested backup class undoes changes to that list alone. The backup reads the list through
 * GetChoices and puts it back through RemoveAllChoices and AddChoice.
 */
#pragma once

#include "app/model/fields/ITextColumn.h"

#include <QStringList>

// The choice field: its value is one text out of a list the designer gives.
class C_ICombo : public C_ITextColumn {
public:
    class backup;

    C_ICombo();

    const char* className() const override { return "C_ICombo"; }
    std::unique_ptr<C_Item> Clone() const override { return std::make_unique<C_ICombo>(*this); }
    std::unique_ptr<C_Backup> CreateBackup() override { return std::make_unique<Tbackup<C_ICombo>>(this); }
    // The text-field record, then the choices (count, then each text).
    void Serialize(pw::Archive& ar) override;
    void AddSettingsPages(C_ObjSettPageList& list) override;
    void ApplySettings(C_ObjSettPageList& list, std::unique_ptr<C_Backup>* out) override;
    std::unique_ptr<C_FillHelperControl> CreateEditor(pw::Dc* dc, const DocRect* rect) override;
    void InitEditor() override;

    // Appends at the end without a check, so order, duplicates and empty texts are kept.
    void AddChoice(const QString& choice) { m_choices.append(choice); }
    void RemoveAllChoices() { m_choices.clear(); }
    void AppendChoicesOf(const C_ICombo& other) { m_choices.append(other.m_choices); }
    int GetChoiceCount() const { return int(m_choices.size()); }
    const QStringList& GetChoices() const { return m_choices; }

private:
    QStringList m_choices;
};

// The choices of a choice field.
class C_ICombo::backup : public C_Backup {
public:
    // The choices are copied at construction, so a backup has to be made before the list is
    // changed.
    backup(C_ICombo* field, std::unique_ptr<C_Backup> next)
        : C_Backup(std::move(next)), m_choices(field->GetChoices()), m_pField(field) {}
    C_Item* GetItem() const override { return m_pField; }
    std::unique_ptr<C_Backup> Restore() override {
        // The inverse must copy the current list before it is cleared. If the field holds A, B and
        // this backup holds A, the field goes back to A and the returned step holds A, B.
        auto inverse = std::make_unique<backup>(m_pField, RestoreNext());
        m_pField->RemoveAllChoices();
        for (const QString& c : m_choices)
            m_pField->AddChoice(c);
        return inverse;
    }

private:
    QStringList m_choices;
    // Not owned; the field has to live as long as the backup, since Restore writes to it.
    C_ICombo* m_pField;
};
