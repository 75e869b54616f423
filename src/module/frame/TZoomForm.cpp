/*
 * Scales a form and the widgets inside it, either by the change in resolution rate or font size,
 * or by the ratio of the parent window or monitor to 1024 x 768. The two rescaling setters choose
 * the mode, then hide a visible form while rescale() runs. rescale() records all bounds and fonts
 * first, applies the scaled values from parents to children, and places embedded forms in a second
 * pass. Factors are relative to the last rate or font size, so each setter stores its new value as
 * the next starting point.
 */
#include "module/frame/TZoomForm.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMetaProperty>
#include <QPointer>
#include <QScreen>
#include <QTableView>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "host/controls/DataGrid.h"

namespace otc::frame {

namespace {

QString fixed4(double value) { return QString::number(value, 'f', 4); }

struct Recorded {
    QPointer<QWidget> widget;
    QRect bounds;
    bool fills = false;     // fills its parent (the parent carries it along)
    double pointSize = -1;  // the font size, in points or (when the font has none) pixels
    bool pixels = false;
};

// Puts a parent ahead of its children, an order rescale() relies on when a widget takes over its
// parent's new rect or font. Child windows are left out together with their contents.
void record(QWidget* widget, std::vector<Recorded>& out) {
    Recorded r;
    r.widget = widget;
    r.bounds = widget->geometry();
    QWidget* parent = widget->parentWidget();
    r.fills = parent && !widget->isWindow() && r.bounds == parent->rect();
    const QFont font = widget->font();
    if (font.pointSizeF() > 0) {
        r.pointSize = font.pointSizeF();
    } else if (font.pixelSize() > 0) {
        r.pointSize = font.pixelSize();
        r.pixels = true;
    }
    out.push_back(r);
    for (QObject* child : widget->children()) {
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow()) record(w, out);
    }
}

// A Qt layout places its widgets itself; their bounds follow the scaled fonts.
bool placedByLayout(QWidget* widget) {
    QWidget* parent = widget->parentWidget();
    return parent && !widget->isWindow() && parent->layout() && parent->layout()->indexOf(widget) >= 0;
}

// Embedded forms and the host's dictionary selector frame are placed after all others.
bool placedLast(QWidget* widget) {
    return qobject_cast<TZoomForm*>(widget) ||
           QString::fromLatin1(widget->metaObject()->className())
               .endsWith(QLatin1String("TfmDictionary"), Qt::CaseInsensitive);
}

// Rounds the edges, not the width and height, so that neighbours still touch. With a factor of
// 1.25, left 10 and width 15 give edges 13 and 31, thus width 18, and a neighbour starting at 25
// also lands on 31; a width rounded by itself would be 19 and overlap it.
QRect scaled(const QRect& r, double h, double v) {
    const int left = static_cast<int>(std::lround(r.left() * h));
    const int top = static_cast<int>(std::lround(r.top() * v));
    const int right = static_cast<int>(std::lround((r.left() + r.width()) * h));
    const int bottom = static_cast<int>(std::lround((r.top() + r.height()) * v));
    return QRect(left, top, right - left, bottom - top);
}

void setFontSize(QWidget* widget, double size, bool pixels) {
    QFont font = widget->font();
    // Qt does not accept a font size of 0 or less, so strong shrinking stops at 1.
    const int rounded = std::max(1, static_cast<int>(std::lround(size)));
    if (pixels)
        font.setPixelSize(rounded);
    else
        font.setPointSize(rounded);
    widget->setFont(font);
}

}  // namespace

TZoomForm::TZoomForm(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

void TZoomForm::setResolutionRate(double rate) {
    if (fixed4(rate) == fixed4(oldResolutionRate_)) return;
    fontZoom_ = false;
    // Going from 100 to 125 gives 1.25, and going back to 100 gives 0.8. A former rate of 0 gives
    // 0, which the check below turns away, while the new rate is still stored for the next call.
    rateFactor_ = oldResolutionRate_ != 0 ? rate / oldResolutionRate_ : 0.0;
    oldResolutionRate_ = rate;
    resolutionRate_ = rate;
    // A rate of 0 would make every later factor infinite; such a factor is not applied.
    if (std::isfinite(rateFactor_) && rateFactor_ > 0 && fixed4(rateFactor_) != QLatin1String("1.0000"))
        rescaleHidden();
}

void TZoomForm::setZoomFontSize(int size) {
    fontZoom_ = true;
    zoomFontSize_ = size;
    if (size > 0) rescaleHidden();
    // Stored only after rescaling, which divides by the former base: from 9 to 12 the factor is 12
    // / 9, and a following 15 gives 15 / 12 = 1.25.
    baseFontSize_ = size;
}

void TZoomForm::rescaleHidden() {
    const bool wasVisible = isVisible();
    if (wasVisible) hide();
    // With this flag on, rescale() would take its factors from the window size and ignore the rate
    // just set.
    autoResolution_ = false;
    rescale();
    if (wasVisible) show();
}

QSize TZoomForm::monitorSize() const {
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    // With no screen at all, the design size makes rescale() return without changes.
    return s ? s->size() : QSize(kDesignWidth, kDesignHeight);
}

void TZoomForm::rescale() {
    try {
        const QSize monitor = monitorSize();
        if (monitor == QSize(kDesignWidth, kDesignHeight)) return;

        const int parentHeight = parentWindowHeight_ != 0 ? parentWindowHeight_ : monitor.height();
        const int parentWidth = parentWindowWidth_ != 0 ? parentWindowWidth_ : monitor.width();
        double rate = rateFactor_;
        if (fontZoom_) rate = baseFontSize_ != 0 ? double(zoomFontSize_) / baseFontSize_ : 1.0;
        if (autoResolution_) {
            verticalFactor_ = double(parentHeight) / kDesignHeight;
            horizontalFactor_ = double(parentWidth) / kDesignWidth;
        } else {
            horizontalFactor_ = verticalFactor_ = rate;
        }
        // In automatic mode on a 1920 x 1080 monitor with no parent size set, the factors are
        // 1.875 and 1.40625. Fonts take the smaller one, so 9 points become 12.66 and are rounded
        // to 13.
        const double fontFactor = std::min(horizontalFactor_, verticalFactor_);

        std::vector<Recorded> controls;
        // The snapshot must come before any change: a font set on a parent passes to children that
        // inherit it, so sizes read during the loop could be scaled twice.
        record(this, controls);

        std::vector<const Recorded*> last;
        for (const Recorded& r : controls) {
            QWidget* w = r.widget;
            if (!w) continue;
            const bool fills = r.fills;
            if (auto* grid = qobject_cast<QTableView*>(w)) {
                // The parent comes earlier in the list and already has its new font; the grid
                // takes over family and style here and gets its size below.
                if (QWidget* parent = grid->parentWidget()) grid->setFont(parent->font());
                grid->setShowGrid(false);
            }
            if (placedByLayout(w)) {
                // its parent's layout places it
            } else if (fills) {
                w->setGeometry(w->parentWidget()->rect());  // parents come first: the new size
            } else if (w != this && placedLast(w)) {
                // The pointers stay valid because nothing is added to controls after recording.
                last.push_back(&r);
            } else {
                w->setGeometry(scaled(r.bounds, horizontalFactor_, verticalFactor_));
            }
            if (auto* label = qobject_cast<QLabel*>(w); label && !label->pixmap().isNull())
                label->setScaledContents(fills);
            if (qobject_cast<QComboBox*>(w)) {
                const int index = w->metaObject()->indexOfProperty("itemHeight");
                if (index >= 0) {
                    QMetaProperty p = w->metaObject()->property(index);
                    p.write(w, static_cast<int>(std::lround(p.read(w).toInt() * verticalFactor_)));
                }
            }
            if (fontZoom_)
                setFontSize(w, zoomFontSize_, false);
            else if (r.pointSize > 0)
                setFontSize(w, r.pointSize * fontFactor, r.pixels);
            if (auto* grid = qobject_cast<QTableView*>(w)) {
                // Rows follow the grid's font.
                const int height = QFontMetrics(grid->font()).height() + 4;
                if (auto* eh = qobject_cast<otc::controls::DataGrid*>(grid))
                    eh->setRowHeight(height);
                else
                    grid->verticalHeader()->setDefaultSectionSize(height);
            }
        }
        for (const Recorded* r : last) {
            if (r->widget) r->widget->setGeometry(scaled(r->bounds, horizontalFactor_, verticalFactor_));
        }
    } catch (const std::exception& e) {
        throw std::runtime_error(QStringLiteral("进行窗体自适应调整时出现错误").toStdString() + e.what());
    }
}

void TZoomForm::keyPressEvent(QKeyEvent* event) {
    if (escapeButton_ && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        escapeButton_->isEnabled()) {
        escapeButton_->click();
        return;
    }
    // Calls QWidget's handler because QDialog's would reject the dialog on Esc and press the
    // default button on Enter.
    QWidget::keyPressEvent(event);
}

}  // namespace otc::frame
