#pragma once

#include <QString>

// The form's description, stored with the form and shown by the form-properties sheet.
class C_DocInfo {
public:
    QString m_strName;
    QString m_strAuthor;
    QString m_strDescription;

    bool operator==(const C_DocInfo&) const = default;
};
