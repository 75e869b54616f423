#pragma once
// The host's wording: the words for fund, company and combination replace the
// placeholders "@JJ@", "@JG@" and "@ZH@" in every text a form shows; wording
// scheme 9 also renames the asset-unit terms.

#include <QString>

class QObject;
class QWidget;

namespace otc::frame {

struct Wording {
    QString fund = QStringLiteral("基金");         // system parameter 60077
    QString company = QStringLiteral("公司");      // system parameter 61020
    QString combination = QStringLiteral("组合");  // system parameter 61057
    int scheme = 1;
};

// The words as the host has them now (each default stands when its read fails)
// with the module's wording scheme.
Wording currentWording();

// "SchemaNo" of section "ImageSchema" (default 1) of the host's settings file,
// read on first use and kept for the life of the module.
int wordingScheme();
// Tests: fixes the scheme (or, with a negative number, lets the next use read the file again).
void setWordingScheme(int scheme);

QString translateWording(const QString& text, const Wording& wording);

// Translates the window caption and the texts of every text-bearing child of the
// root. Children that are forms of their own (embedded pages) are left to their
// own showing.
void applyWording(QWidget* root, const Wording& wording);

// Translates the texts of one object (no descent into its children).
void applyWordingToObject(QObject* object, const Wording& wording);

}  // namespace otc::frame
