/*
 * Replaces placeholders and, under scheme 9, asset-unit terms in the texts of a widget tree. A
 * caller passes the result of currentWording() to applyWording(), which treats the root's title
 * and then walks its descendants one object at a time. Texts go through translateText(), which
 * reads one, runs translateWording() on it and writes it back only if it changed. The words are
 * read again on each currentWording() call, while the scheme is kept after its first reading.
 */
#include "module/frame/Wording.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMetaProperty>
#include <QTabBar>
#include <atomic>

#include "host/controls/DataGrid.h"
#include "host/core/HostFunctions.h"
#include "module/frame/HostExport.h"
#include "module/frame/TZoomForm.h"
#include "module/log/HostPaths.h"

namespace otc::frame {

namespace {

// -1 means not read yet.
std::atomic<int> g_scheme{-1};

// An invalid value, an empty text and an exception all end in the fallback, so a failed read
// cannot blank out a word on the forms.
QString readWord(int number, const QString& fallback) {
    try {
        const QVariant value = GetSysParameter(number, fallback);
        const QString text = value.isValid() ? value.toString() : QString();
        return text.isEmpty() ? fallback : text;
    } catch (...) {
        return fallback;
    }
}

template <typename Get, typename Set>
void translateText(const Wording& w, Get get, Set set) {
    const QString before = get();
    if (before.isEmpty()) return;
    const QString after = translateWording(before, w);
    // Leaving an unchanged text alone avoids needless change signals. With the default words a
    // second pass finds nothing to replace, so a form can be translated repeatedly.
    if (after != before) set(after);
}

// Header texts belong to the model, so they are changed there, and other views on the same model
// show the new ones too. A model whose setHeaderData() stores nothing keeps its texts.
void translateHeader(QHeaderView* header, const Wording& w) {
    QAbstractItemModel* model = header->model();
    if (!model) return;
    const Qt::Orientation o = header->orientation();
    const int count = o == Qt::Horizontal ? model->columnCount() : model->rowCount();
    for (int i = 0; i < count; ++i) {
        translateText(
            w, [&] { return model->headerData(i, o, Qt::DisplayRole).toString(); },
            [&](const QString& t) { model->setHeaderData(i, o, t, Qt::DisplayRole); });
    }
}

// The host's selector boxes and panels carry their caption as a "caption" property.
void translateCaptionProperty(QObject* object, const Wording& w) {
    const QMetaObject* meta = object->metaObject();
    const int index = meta->indexOfProperty("caption");
    if (index < 0) return;
    QMetaProperty property = meta->property(index);
    if (!property.isWritable() || property.metaType().id() != QMetaType::QString) return;
    translateText(
        w, [&] { return property.read(object).toString(); },
        [&](const QString& t) { property.write(object, t); });
}

// The line edit inside a spin box or combo box shows that control's value, so replacing words in
// it could alter the value and not just a caption.
bool isInnerEditor(const QLineEdit* edit) {
    const QObject* parent = edit->parent();
    return qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QComboBox*>(parent);
}

void walk(QObject* parent, const Wording& w) {
    for (QObject* child : parent->children()) {
        // An embedded form translates itself when it is shown.
        if (qobject_cast<TZoomForm*>(child)) continue;
        applyWordingToObject(child, w);
        walk(child, w);
    }
}

}  // namespace

Wording currentWording() {
    Wording w;
    // The member still holds its default at this point, which makes that default the fallback.
    w.fund = readWord(60077, w.fund);
    w.company = readWord(61020, w.company);
    w.combination = readWord(61057, w.combination);
    w.scheme = wordingScheme();
    return w;
}

int wordingScheme() {
    int scheme = g_scheme.load();
    if (scheme < 0) {
        scheme = otc::log::readIniInt(hostSettingsFile(), QStringLiteral("ImageSchema"),
                                      QStringLiteral("SchemaNo"), 1);
        g_scheme.store(scheme);
    }
    return scheme;
}

// Every negative number becomes -1, the mark that makes wordingScheme() read the file at its next
// call.
void setWordingScheme(int scheme) { g_scheme.store(scheme < 0 ? -1 : scheme); }

QString translateWording(const QString& text, const Wording& w) {
    QString t = text;
    // Longer terms must go before the shorter ones they contain. With the word 组合, 资产单元名称 becomes
    // 账号名称; replacing 资产单元 first would give 组合名称, and replacing 单元 first would give 资产组合名称.
    if (w.scheme == 9) {
        t.replace(QStringLiteral("@JJ@"), w.fund);
        t.replace(QStringLiteral("@JG@"), w.company);
        t.replace(QStringLiteral("@ZH@编号"), w.combination);
        t.replace(QStringLiteral("@ZH@名称"), QStringLiteral("账号名称"));
        t.replace(QStringLiteral("@ZH@"), w.combination);
        t.replace(QStringLiteral("资产单元编号"), w.combination);
        t.replace(QStringLiteral("资产单元名称"), QStringLiteral("账号名称"));
        t.replace(QStringLiteral("资产单元"), w.combination);
        t.replace(QStringLiteral("单元"), w.combination);
    } else {
        t.replace(QStringLiteral("@JG@"), w.company);
        t.replace(QStringLiteral("@ZH@"), w.combination);
        t.replace(QStringLiteral("@JJ@"), w.fund);
    }
    return t;
}

void applyWordingToObject(QObject* object, const Wording& w) {
    // The first matching type decides which text is translated; the caption property at the end is
    // tried for every object, whatever its type.
    if (auto* button = qobject_cast<QAbstractButton*>(object)) {
        translateText(
            w, [&] { return button->text(); }, [&](const QString& t) { button->setText(t); });
    } else if (auto* label = qobject_cast<QLabel*>(object)) {
        translateText(
            w, [&] { return label->text(); }, [&](const QString& t) { label->setText(t); });
    } else if (auto* box = qobject_cast<QGroupBox*>(object)) {
        translateText(
            w, [&] { return box->title(); }, [&](const QString& t) { box->setTitle(t); });
    } else if (auto* tabs = qobject_cast<QTabBar*>(object)) {
        // A QTabWidget needs no branch of its own: its tab bar is one of its descendants, so
        // walk() reaches the tab texts here.
        for (int i = 0; i < tabs->count(); ++i)
            translateText(
                w, [&] { return tabs->tabText(i); }, [&](const QString& t) { tabs->setTabText(i, t); });
    } else if (auto* edit = qobject_cast<QLineEdit*>(object)) {
        if (!isInnerEditor(edit))
            translateText(
                w, [&] { return edit->text(); }, [&](const QString& t) { edit->setText(t); });
    } else if (auto* list = qobject_cast<QListWidget*>(object)) {
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            translateText(
                w, [&] { return item->text(); }, [&](const QString& t) { item->setText(t); });
        }
    } else if (auto* grid = qobject_cast<otc::controls::DataGrid*>(object)) {
        for (int c = 0; c < grid->columnCount(); ++c)
            translateText(
                w, [&] { return grid->column(c).title; },
                [&](const QString& t) { grid->setColumnTitle(c, t); });
    } else if (auto* header = qobject_cast<QHeaderView*>(object)) {
        translateHeader(header, w);
    } else if (auto* menu = qobject_cast<QMenu*>(object)) {
        translateText(
            w, [&] { return menu->title(); }, [&](const QString& t) { menu->setTitle(t); });
    } else if (auto* action = qobject_cast<QAction*>(object)) {
        translateText(
            w, [&] { return action->text(); }, [&](const QString& t) { action->setText(t); });
    }
    translateCaptionProperty(object, w);
}

void applyWording(QWidget* root, const Wording& w) {
    if (!root) return;
    translateText(
        w, [&] { return root->windowTitle(); }, [&](const QString& t) { root->setWindowTitle(t); });
    // walk() covers descendants only, so the root's own caption property is handled here.
    translateCaptionProperty(root, w);
    walk(root, w);
}

}  // namespace otc::frame
