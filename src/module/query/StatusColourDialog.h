#pragma once
// The base of the list pages' colour dialogs: one row per status colour, each
// a label, a swatch and a "..." button that opens the host's colour chooser.
// 恢复默认 puts back the rows' reset colours, 确定 writes every row's colour
// (shown rows and hidden ones) as a decimal 0x00BBGGRR text under its key and
// releases the preference store once; 取消 writes nothing.

#include <QColor>
#include <QList>
#include <QString>

#include "module/frame/TKWForm.h"

class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;

namespace otc::query {

struct ColourRow {
    QString label;  // design text
    QString key;    // preference key
    int reset = 0;  // the colour of 恢复默认, a 0x00BBGGRR number
};

class StatusColourDialog : public otc::frame::TKWTopForm {
    Q_OBJECT

  public:
    StatusColourDialog(QString section, const QList<ColourRow>& rows, QWidget* parent = nullptr);

    // A 0x00BBGGRR number as a colour.
    static QColor colourOf(int bgr);

    QString section() const { return section_; }
    int rowCount() const { return int(rows_.size()); }
    QString rowKey(int row) const { return rows_.value(row).setup.key; }

    // Row label text, its font colour and the swatch, as the page presets them.
    void setRowText(int row, const QString& text);
    void setRowColour(int row, const QColor& colour);
    void setRowVisible(int row, bool visible);
    QColor rowColour(int row) const;  // the swatch's colour
    QColor rowTextColour(int row) const;

    QLabel* rowLabel(int row) const { return rows_.value(row).label; }
    QFrame* rowSwatch(int row) const { return rows_.value(row).swatch; }
    QPushButton* rowButton(int row) const { return rows_.value(row).button; }
    QPushButton* okButton() const { return btnOK_; }
    QPushButton* cancelButton() const { return btnCancel_; }
    QPushButton* resetButton() const { return btnReset_; }

    void restoreDefaults();
    // Writes every row's colour and closes with OK.
    void confirm();

  private:
    struct Row {
        ColourRow setup;
        QLabel* label = nullptr;
        QFrame* swatch = nullptr;
        QPushButton* button = nullptr;
    };
    void chooseColour(int row);

    QString section_;
    QList<Row> rows_;
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
    QPushButton* btnReset_ = nullptr;
};

}  // namespace otc::query
