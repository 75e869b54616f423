#pragma once
// The root of every form of the module: a dialog-capable widget that the host
// can rescale by resolution rate or by font size through its properties.

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>
#include <QSize>

namespace otc::frame {

class TZoomForm : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int ParentWindowHeight READ ParentWindowHeight WRITE setParentWindowHeight)
    Q_PROPERTY(int ParentWindowWidth READ ParentWindowWidth WRITE setParentWindowWidth)
    Q_PROPERTY(double ResolutionRate READ ResolutionRate WRITE setResolutionRate)
    Q_PROPERTY(bool AutoResolution READ AutoResolution WRITE setAutoResolution)
    Q_PROPERTY(double OldResolutionRate READ OldResolutionRate WRITE setOldResolutionRate)
    Q_PROPERTY(int ZoomFontSize READ ZoomFontSize WRITE setZoomFontSize)

  public:
    // The resolution the forms are designed for.
    static constexpr int kDesignWidth = 1024;
    static constexpr int kDesignHeight = 768;

    explicit TZoomForm(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    int ParentWindowHeight() const { return parentWindowHeight_; }
    void setParentWindowHeight(int value) { parentWindowHeight_ = value; }
    int ParentWindowWidth() const { return parentWindowWidth_; }
    void setParentWindowWidth(int value) { parentWindowWidth_ = value; }

    double ResolutionRate() const { return resolutionRate_; }
    // Rescales by the ratio of the new rate to the old one. Throws
    // std::runtime_error ("进行窗体自适应调整时出现错误...") when rescaling fails.
    void setResolutionRate(double rate);

    bool AutoResolution() const { return autoResolution_; }
    void setAutoResolution(bool on) { autoResolution_ = on; }
    double OldResolutionRate() const { return oldResolutionRate_; }
    void setOldResolutionRate(double rate) { oldResolutionRate_ = rate; }

    int ZoomFontSize() const { return zoomFontSize_; }
    // Rescales so that fonts get this size; the size then counts as the base size.
    void setZoomFontSize(int size);

    double horizontalFactor() const { return horizontalFactor_; }
    double verticalFactor() const { return verticalFactor_; }
    int baseFontSize() const { return baseFontSize_; }
    bool fontZoom() const { return fontZoom_; }

    // Scales the form and its controls by the current factors (nothing on a
    // monitor of exactly the design resolution).
    void rescale();

    // Esc presses this button (the form's cancel or close), as a click would.
    void setEscapeButton(QAbstractButton* button) { escapeButton_ = button; }

  protected:
    // The size of the monitor that shows the form.
    virtual QSize monitorSize() const;

    // Forms have no default keys: Esc and Enter do not close a form unless the
    // form itself says so (the base dialog does for Esc, and a form that names
    // its escape button).
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void rescaleHidden();
    QPointer<QAbstractButton> escapeButton_;

    int parentWindowHeight_ = 0;
    int parentWindowWidth_ = 0;
    double resolutionRate_ = 100.0;
    double oldResolutionRate_ = 100.0;
    bool autoResolution_ = false;
    int zoomFontSize_ = 0;

    double rateFactor_ = 1.0;
    double horizontalFactor_ = 1.0;
    double verticalFactor_ = 1.0;
    int baseFontSize_ = 9;
    bool fontZoom_ = false;
};

}  // namespace otc::frame
