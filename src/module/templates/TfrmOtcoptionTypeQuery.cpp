/*
 * Runs the dialog that collects the conditions for a type query in three check lists. Open shows
 * the form modally; the first show event runs prepare, which loads the lists, puts back the stored
 * types and properties and then fills the templates. Later changes to the type list refill the
 * template list through its textChanged signal. okClicked stores the choices and turns them into
 * result members, which Open copies out before the form is destroyed.
 */
#include "module/templates/TfrmOtcoptionTypeQuery.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <memory>

#include "codes/Codes.h"
#include "host/controls/Tkwcheckcombo.h"
#include "host/core/HostFunctions.h"
#include "host/db/Connection.h"
#include "host/db/TKWQuery.h"
#include "module/data/Reads.h"
#include "module/frame/Settings.h"
#include "module/log/Log.h"
#include "module/templates/TypeSql.h"

namespace otc::templates {

namespace {

namespace settings = otc::frame::settings;

// Keys inside the section kSectionTypeQuery; a renamed key no longer finds what was stored under
// the old one.
const QString kKeyTypes = QStringLiteral("TypeQuery");
const QString kKeyProperties = QStringLiteral("TypeQueryCustom");
const QString kKeyTemplates = QStringLiteral("TypeQuerySun");

// The header's two pictures: a funnel and a list.
QPixmap headerPicture(bool funnel) {
    QPixmap pix(32, 32);
    // A new pixmap holds undefined pixels, so it is cleared before anything is painted on it.
    pix.fill(Qt::transparent);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    if (funnel) {
        p.setPen(QPen(QColor(30, 90, 160), 1.5));
        p.setBrush(QColor(120, 170, 230));
        // The rim runs from x 4 to 28 at y 5 and narrows to a spout between x 14 and 18 from y 17
        // down, which ends in a slant from y 27 to 29.
        const QPointF points[] = {{4, 5}, {28, 5}, {18, 17}, {18, 27}, {14, 29}, {14, 17}};
        p.drawPolygon(points, 6);
    } else {
        p.setPen(QColor(90, 90, 90));
        p.setBrush(Qt::white);
        p.drawRect(5, 3, 22, 26);
        p.setPen(QPen(QColor(0, 120, 215), 2));
        for (int y : {10, 16, 22}) p.drawLine(9, y, 23, y);
    }
    return pix;
}

}  // namespace

TfrmOtcoptionTypeQuery::TfrmOtcoptionTypeQuery(QWidget* parent) : TBaseDialogFrm(parent) {
    setObjectName(QStringLiteral("frmOtcoptionTypeQuery"));
    setWindowTitle(QStringLiteral("期权类型查询"));
    buildUi();
}

void TfrmOtcoptionTypeQuery::buildUi() {
    resize(420, 260);
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);

    auto* header = new QWidget(body());
    header->setObjectName(QStringLiteral("pnlHead"));
    // A plain child widget does not paint its palette's window colour by itself; without this the
    // white set below would not show.
    header->setAutoFillBackground(true);
    QPalette pal = header->palette();
    pal.setColor(QPalette::Window, Qt::white);
    header->setPalette(pal);
    auto* headerLayout = new QHBoxLayout(header);
    auto* picture1 = new QLabel(header);
    picture1->setPixmap(headerPicture(true));
    auto* texts = new QVBoxLayout;
    auto* title = new QLabel(QStringLiteral("设置查询条件"), header);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    auto* line = new QLabel(QStringLiteral("设置期权类型的查询条件"), header);
    line->setObjectName(QStringLiteral("lblHint"));
    texts->addWidget(title);
    texts->addWidget(line);
    auto* picture2 = new QLabel(header);
    picture2->setPixmap(headerPicture(false));
    headerLayout->addWidget(picture1);
    headerLayout->addLayout(texts, 1);
    headerLayout->addWidget(picture2);
    layout->addWidget(header);

    auto* form = new QFormLayout;
    form->setContentsMargins(24, 12, 24, 12);
    auto makeList = [this](const QString& name) {
        auto* list = new otc::controls::Tkwcheckcombo(body());
        list->setObjectName(name);
        list->setMinimumWidth(240);
        return list;
    };
    cbType_ = makeList(QStringLiteral("cbOptionType"));
    cbProperty_ = makeList(QStringLiteral("cbOptionProperty"));
    cbTemplate_ = makeList(QStringLiteral("cbOptionTemplate"));
    form->addRow(QStringLiteral("期权类型:"), cbType_);
    form->addRow(QStringLiteral("期权属性:"), cbProperty_);
    form->addRow(QStringLiteral("期权模板:"), cbTemplate_);
    layout->addLayout(form);
    layout->addStretch(1);

    // prepare blocks this signal while it sets the stored types, and then calls fillTemplates
    // itself.
    connect(cbType_, &otc::controls::Tkwcheckcombo::textChanged, this, [this] { fillTemplates(); });
}

bool TfrmOtcoptionTypeQuery::Open(QWidget* owner, QString& parentCodes, QString& propertyDigits,
                                  QString& templateCodes) {
    auto form = std::make_unique<TfrmOtcoptionTypeQuery>(owner);
    const bool ok = form->ShowModal() == QDialog::Accepted;
    // The three texts are overwritten on cancel too, so a caller that wants to keep its former
    // filter must look at the return value first.
    parentCodes = ok ? form->parentCodes() : QString();
    propertyDigits = ok ? form->propertyDigits() : QString();
    templateCodes = ok ? form->templateCodes() : QString();
    return ok;
}

void TfrmOtcoptionTypeQuery::showEvent(QShowEvent* event) {
    TBaseDialogFrm::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window
    // returns. The flag is set before prepare runs, so the lists load once and later shows keep
    // the operator's ticks.
    if (!event->spontaneous() && !prepared_) {
        prepared_ = true;
        prepare();
    }
}

void TfrmOtcoptionTypeQuery::fillList(otc::controls::Tkwcheckcombo* list, const QString& tag,
                                      const QString& sql) {
    const auto read = otc::data::readRows(
        sql,
        [list](const otc::db::TKWQuery& q) {
            list->addItem(q.fieldByName(QStringLiteral("vc_warrant_code")).asString() + u'|' +
                          q.fieldByName(QStringLiteral("vc_warrant_name")).asString());
        },
        otc::data::ReadReport::trace(tag, QStringLiteral("加载期权类型失败")));
    // Rows are added while the read is running, so a failure halfway would otherwise leave a
    // partial list that looks complete.
    if (read.failed()) list->clearItems();
}

void TfrmOtcoptionTypeQuery::prepare() {
    // Setting the stored types would fire textChanged and load the templates an extra time; the
    // block lasts to the end of the method, where the template list is filled directly.
    const QSignalBlocker block(cbType_);
    cbType_->clearItems();
    cbProperty_->clearItems();
    for (const codes::TemplateProperty& p : codes::kTemplateProperties)
        if (p.offered()) cbProperty_->addItem(QString::number(p.digit) + u'|' + QString::fromUtf8(p.caption));
    fillList(cbType_, QStringLiteral("TfrmOtcoptionTypeQuery_GetOptionMsg_sql:"), topLevelTypeItemsSql());

    // The stored texts are set after the items have been loaded. An empty one is just traced and
    // leaves its list as filled above.
    const QString types = settings::preference(QString::fromLatin1(settings::kSectionTypeQuery), kKeyTypes);
    if (types.isEmpty())
        otc::log::Trace(5, QStringLiteral("上次查询条件无"));
    else
        cbType_->setText(types);
    const QString properties =
        settings::preference(QString::fromLatin1(settings::kSectionTypeQuery), kKeyProperties);
    if (properties.isEmpty())
        otc::log::Trace(5, QStringLiteral("上次查询属性无"));
    else
        cbProperty_->setText(properties);
    // The template list follows the restored types at once.
    fillTemplates();
}

void TfrmOtcoptionTypeQuery::fillTemplates() {
    cbTemplate_->clearItems();
    // With no type ticked the quoted list is empty, and templateItemsSql then offers the templates
    // of all parents.
    const QString codes = quotedList(cbType_->tickedParts(0));
    fillList(cbTemplate_, QStringLiteral("TfrmOtcoptionTypeQuery_GetOptionSun_sql:"),
             templateItemsSql(codes));
}

void TfrmOtcoptionTypeQuery::okClicked() {
    const QString types = cbType_->text();
    const QString properties = cbProperty_->text();
    const QString templates = cbTemplate_->text();
    QList<std::pair<QString, QString>> values{{kKeyTypes, types}};
    // Types and templates are passed on even when empty, the properties just when there is some
    // text.
    if (!properties.isEmpty()) values.append({kKeyProperties, properties});
    values.append({kKeyTemplates, templates});
    settings::writePreferences(QString::fromLatin1(settings::kSectionTypeQuery), values);
    // Codes become quoted literals that can be pasted into an "in (...)" list, while the digits
    // stay plain because typeQuerySql splits and quotes them itself. The results must be set
    // before accept, which ends the modal loop Open is waiting in.
    parentCodes_ = quotedList(cbType_->tickedParts(0));
    propertyDigits_ = properties;
    templateCodes_ = quotedList(cbTemplate_->tickedParts(0));
    accept();
}

}  // namespace otc::templates
