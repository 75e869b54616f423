#pragma once
// Gives the grids of a dialog the operator's grid font size (the size of the
// host's trading screens), widening each column by its title's length.

#include <QObject>

class QWidget;
class QTableView;

namespace otc::frame {

class TMFontSizeConfig : public QObject {
    Q_OBJECT

  public:
    static constexpr int kDesignFontSize = 9;
    static constexpr int kDefaultRowHeight = 16;

    explicit TMFontSizeConfig(QWidget* form);

    // The operator's size and row height ("Entrust_new"/"ColFontSize", "TradeNewRowHeight").
    void applyFromPreferences();
    // A given size with row height 16.
    void applySize(int size);

    // The font size a grid was last adjusted to (0 before any), kept on the grid.
    static int adjustedSize(const QTableView* grid);

  private:
    void apply(int size, int rowHeight);

    QWidget* form_;
};

}  // namespace otc::frame
