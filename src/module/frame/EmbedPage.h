#pragma once
// Embedding a page form into a workspace's tab sheet or panel: the page is
// created once, fills its container, and is shown each time it is asked for.

#include <QLayout>
#include <QVariant>
#include <QWidget>

namespace otc::frame {

// Makes a page created with the container as owner a borderless child filling
// the container, carrying the container's tag.
void placePage(QWidget* page, QWidget* container);

// Creates the page in the slot when the slot is empty, then shows it. Always
// succeeds. The page class takes its owner as the only constructor argument.
template <typename Page>
bool EmbedPage(Page*& slot, QWidget* container) {
    if (!slot) {
        auto* page = new Page(container);
        placePage(page, container);
        slot = page;
    }
    slot->show();
    return true;
}

}  // namespace otc::frame
