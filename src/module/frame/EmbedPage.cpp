#include "module/frame/EmbedPage.h"

#include <QVBoxLayout>

namespace otc::frame {

void placePage(QWidget* page, QWidget* container) {
    // The container's tag value travels with the page.
    page->setProperty("tag", container->property("tag"));
    page->setParent(container, Qt::Widget);  // a child, without a border of its own
    QLayout* layout = container->layout();
    if (!layout) {
        layout = new QVBoxLayout(container);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    layout->addWidget(page);  // fills the container
    page->setVisible(true);
}

}  // namespace otc::frame
