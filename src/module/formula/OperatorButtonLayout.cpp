/*
 * Computes button rectangles in one pass over the list, from each caption's width and the
 * rectangle already given to the button numbered one lower. The result holds one rectangle per
 * item, in input order.
 */
#include "module/formula/OperatorButtonLayout.h"

#include <QHash>

#include "host/core/HostFunctions.h"

namespace otc::formula {

int operatorButtonWidth(const QString& caption) { return GbkLength(caption) < 7 ? 50 : 100; }

QRect placeOperatorButton(const QRect* predecessor, int width, int areaWidth) {
    if (!predecessor) return QRect(15, 8, width, kOperatorButtonHeight);
    const int end = predecessor->left() + predecessor->width();
    // A new row lies 32 below the predecessor's top: 25 for the button and 7 of gap.
    if (areaWidth - end < width + 5) return QRect(15, predecessor->top() + 32, width, kOperatorButtonHeight);
    return QRect(end + 20, predecessor->top(), width, kOperatorButtonHeight);
}

QList<QRect> placeOperatorButtons(const QList<OperatorButtonItem>& buttons, int areaWidth) {
    QList<QRect> places;
    places.reserve(buttons.size());
    QHash<qint64, QRect> bySerial;
    for (const OperatorButtonItem& button : buttons) {
        // Only buttons already placed are found, so a predecessor must come earlier in the list.
        const auto it = bySerial.constFind(button.serial - 1);
        const QRect place = placeOperatorButton(it == bySerial.cend() ? nullptr : &*it,
                                                operatorButtonWidth(button.caption), areaWidth);
        places.append(place);
        bySerial.insert(button.serial, place);
    }
    return places;
}

}  // namespace otc::formula
