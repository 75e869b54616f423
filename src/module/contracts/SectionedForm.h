#pragma once
// The layout of the contract dialogs: a list of section names on the left and
// one scrolling form on the right. A click on a name scrolls its section to the
// top (the last one to the end); scrolling by hand selects the section shown at
// the top; the mouse wheel moves one line per step.
//
//     auto* form = new SectionedForm(this);
//     QFormLayout* fund = form->addSection(QStringLiteral("基金信息"));
//     fund->addRow(QStringLiteral("基金编号:"), edit);

#include <QList>
#include <QString>
#include <QWidget>

class QFormLayout;
class QListWidget;
class QScrollArea;
class QVBoxLayout;

namespace otc::contracts {

class SectionedForm : public QWidget {
    Q_OBJECT

  public:
    explicit SectionedForm(QWidget* parent = nullptr);

    // Adds a section with its heading; its rows go into the form layout returned.
    QFormLayout* addSection(const QString& name);
    // Adds a row to a section with its caption in the form's caption column.
    void addRow(QFormLayout* section, const QString& caption, QWidget* field);
    // Ends the form (a stretch after the last section).
    void finish();

    QListWidget* sectionList() const { return lstSections_; }
    QScrollArea* scrollArea() const { return scroll_; }
    // Scrolls a section (by its index) into view, as a click on its name does.
    void showSection(int index);
    void scrollToTop();
    int sectionCount() const { return static_cast<int>(sections_.size()); }
    QWidget* section(int index) const { return sections_.value(index); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void followScroll(int position);

    QListWidget* lstSections_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* contentLayout_ = nullptr;
    QList<QWidget*> sections_;
    bool scrollingToSection_ = false;
};

}  // namespace otc::contracts
