/*
 * Couples a list of section names with a scrolling form so that each follows the other.
 * addSection() adds to the list and to sections_ together, so a list row and a section index mean
 * the same thing. A click goes through showSection() to the scroll bar, and a moved bar goes
 * through followScroll() back to the list, with scrollingToSection_ breaking the circle.
 */
#include "module/contracts/SectionedForm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace otc::contracts {

SectionedForm::SectionedForm(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    lstSections_ = new QListWidget(this);
    lstSections_->setObjectName(QStringLiteral("lstSections"));
    lstSections_->setFixedWidth(110);
    layout->addWidget(lstSections_);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("sbxForm"));
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    content_ = new QWidget(scroll_);
    contentLayout_ = new QVBoxLayout(content_);
    contentLayout_->setContentsMargins(8, 4, 8, 8);
    scroll_->setWidget(content_);
    layout->addWidget(scroll_, 1);
    // Wheel events over the form arrive at the viewport, not at the scroll area itself, so the
    // filter sits there.
    scroll_->viewport()->installEventFilter(this);

    // Listens to itemClicked rather than to a change of row, so the setCurrentRow() calls in this
    // class do not scroll the form.
    connect(lstSections_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { showSection(lstSections_->row(item)); });
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &SectionedForm::followScroll);
}

QFormLayout* SectionedForm::addSection(const QString& name) {
    lstSections_->addItem(QStringLiteral("    ") + name);
    auto* section = new QWidget(content_);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 6, 0, 6);
    auto* heading = new QLabel(name, section);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    column->addWidget(heading);
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    column->addLayout(form);
    contentLayout_->addWidget(section);
    sections_ << section;
    if (sections_.size() == 1) lstSections_->setCurrentRow(0);
    return form;
}

void SectionedForm::addRow(QFormLayout* section, const QString& caption, QWidget* field) {
    // One caption width for every section, so the fields line up across them.
    auto* label = new QLabel(caption, content_);
    label->setMinimumWidth(110);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(field);
    section->addRow(label, field);
}

// Call it after the last addSection(); a section added later would end up below the stretch.
void SectionedForm::finish() { contentLayout_->addStretch(1); }

void SectionedForm::showSection(int index) {
    if (index < 0 || index >= sections_.size()) return;
    QScrollBar* bar = scroll_->verticalScrollBar();
    // setValue() calls followScroll() before it returns. A section near the end may be unable to
    // reach the top, and followScroll() would then mark an earlier one than the one clicked.
    scrollingToSection_ = true;
    // The first section from the very top, the last one down to the end.
    if (index == 0)
        bar->setValue(0);
    else if (index == sections_.size() - 1)
        bar->setValue(bar->maximum());
    else
        bar->setValue(sections_[index]->y());
    scrollingToSection_ = false;
    lstSections_->setCurrentRow(index);
}

void SectionedForm::scrollToTop() {
    scroll_->verticalScrollBar()->setValue(0);
    // Row -1 leaves the list without a current entry when there are no sections.
    lstSections_->setCurrentRow(sections_.isEmpty() ? -1 : 0);
}

// Picks the last visible section starting at or above the position: with tops at 4, 204 and 504,
// position 250 gives index 1. At position 0 none qualifies and index 0 stands.
void SectionedForm::followScroll(int position) {
    if (scrollingToSection_) return;
    int shown = 0;
    for (int i = 0; i < sections_.size(); ++i)
        if (sections_[i]->isVisible() && sections_[i]->y() <= position) shown = i;
    lstSections_->setCurrentRow(shown);
}

bool SectionedForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Wheel) {
        // One line per wheel step, however far the system would scroll.
        const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        // A purely sideways movement has no vertical part and is left to the viewport.
        if (delta == 0) return false;
        QScrollBar* bar = scroll_->verticalScrollBar();
        // A positive delta means the wheel turned away from the user, which moves up, so the value
        // falls. The bar itself keeps it within its range.
        bar->setValue(bar->value() + (delta > 0 ? -bar->singleStep() : bar->singleStep()));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace otc::contracts
