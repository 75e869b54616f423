// A long list on the list page: the first rows are shown at once and the rest
// arrives in slices from the event loop, with a progress line, the footer
// filled when the list is whole, and F5, a title click, a write, an error and
// closing the page while it arrives.
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>

#include "common/TestEnv.h"
#include "host/controls/DataGrid.h"
#include "host/db/SqliteConnection.h"
#include "host/db/TKWQuery.h"
#include "module/frame/ListPage.h"

namespace {

using otc::frame::ListPage;

constexpr int kRows = 20000;

// A page whose footer holds the count and the sum of its list, as the report's does.
class LongPage : public ListPage {
  public:
    LongPage() {
        setBaseStatement(QStringLiteral("select l_no, vc_name, en_amount from tls where 1=1"));
        setKeyFields(QStringLiteral("l_no"));
        grid()->setColumns({column("l_no"), column("vc_name"), column("en_amount")});
        grid()->setFooterRowCount(1);
        setTitleSort(true);
        query()->setFetchPacing({.firstRows = 100, .sliceMs = 0, .sliceRows = 2000});
        connect(this, &ListPage::listComplete, this, [this] {
            double sum = 0;
            for (int r = 0; r < query()->recordCount(); ++r) sum += query()->value(r, 2).toDouble();
            grid()->setFooterText(0, QString::number(query()->recordCount()));
            grid()->setFooterText(2, QString::number(sum, 'f', 0));
        });
        resize(600, 400);
    }
    static otc::controls::GridColumn column(const char* field) {
        otc::controls::GridColumn c;
        c.fieldName = c.title = QString::fromLatin1(field);
        return c;
    }
    qint64 currentNo() const { return query()->fieldByName("l_no").asInteger(); }
    QString progressText() const { return findChild<QLabel*>(QStringLiteral("lblProgress"))->text(); }
};

class ListPageStreamTest : public otc::test::SchemaOnlyTestEnv {
  protected:
    QString fixture() const override {
        return "create table tls (l_no number(10) primary key, vc_name varchar2(20), en_amount number(16,2),"
               " vc_date varchar2(8));";
    }
    // kRows rows, l_no 1..kRows, amount = l_no; row badDateAt (if any) holds a date that is none.
    bool fill(int badDateAt = 0) {
        auto* sqlite = dynamic_cast<otc::db::SqliteConnection*>(db().get());
        if (!sqlite) return false;  // the slices are read on the embedded engine
        const QByteArray sql = QStringLiteral(
                                   "insert into tls with recursive n(x) as (select 1 union all select x + 1 "
                                   "from n where x < %1) select x, 'name' || x, x, "
                                   "case when x = %2 then 'never' else '20261224' end from n;")
                                   .arg(kRows)
                                   .arg(badDateAt)
                                   .toUtf8();
        return sqlite3_exec(sqlite->handle(), sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // Runs the event loop until the page's list has stopped arriving.
    static void settle(const ListPage& page) {
        for (int i = 0; i < 10000 && page.listFetching(); ++i) QCoreApplication::processEvents();
    }
};

TEST_F(ListPageStreamTest, FirstRowsAtOnceProgressWhileTheRestArrivesFooterWhenWhole) {
    if (!fill()) GTEST_SKIP() << "the embedded engine only";
    LongPage page;
    page.show();
    QSignalSpy complete(&page, &ListPage::listComplete);
    QSignalSpy appended(page.query(), &otc::db::TKWQuery::rowsAppended);
    ASSERT_TRUE(page.reload());

    // Shown before the rest: the first rows, the progress line, no footer yet.
    EXPECT_EQ(page.query()->recordCount(), 100);
    EXPECT_EQ(page.grid()->rowCount(), 100);
    EXPECT_TRUE(page.listFetching());
    EXPECT_TRUE(page.progressPanel()->isVisible());
    EXPECT_TRUE(page.progressText().contains("已读取 100 条")) << page.progressText().toStdString();
    EXPECT_EQ(complete.count(), 0);
    EXPECT_TRUE(page.grid()->footerText(0).isEmpty());

    // The rows there are usable meanwhile: one slice later a row read in it is selected.
    QCoreApplication::processEvents();
    EXPECT_EQ(page.grid()->rowCount(), 2100);
    EXPECT_TRUE(page.progressText().contains("已读取 2100 条")) << page.progressText().toStdString();
    page.grid()->setCurrentRow(2050);
    page.grid()->selectRow(2050);
    EXPECT_EQ(page.currentNo(), 2051);

    settle(page);
    EXPECT_FALSE(page.listFetching());
    EXPECT_EQ(page.query()->recordCount(), kRows);
    EXPECT_EQ(page.grid()->rowCount(), kRows);
    EXPECT_GE(appended.count(), 9);
    EXPECT_EQ(complete.count(), 1);
    EXPECT_FALSE(page.progressPanel()->isVisible());
    EXPECT_EQ(page.grid()->footerText(0), QString::number(kRows));
    EXPECT_EQ(page.grid()->footerText(2), QString::number(qint64(kRows) * (kRows + 1) / 2));
    EXPECT_EQ(page.currentNo(), 2051);  // the row chosen while it arrived
    EXPECT_TRUE(page.grid()->isRowSelected(2050));
}

TEST_F(ListPageStreamTest, F5WhileArrivingReadsAgainOnTheSameRowEvenBeyondTheFirstRows) {
    if (!fill()) GTEST_SKIP() << "the embedded engine only";
    LongPage page;
    page.show();
    ASSERT_TRUE(page.reload());
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    ASSERT_EQ(page.query()->recordCount(), 6100);
    page.query()->setCurrentRow(6000);

    // The new read stops the old one, reads on until the kept row is there and
    // goes on arriving from there.
    page.refresh();
    EXPECT_EQ(page.currentNo(), 6001);
    EXPECT_TRUE(page.grid()->isRowSelected(6000));
    EXPECT_TRUE(page.listFetching());
    EXPECT_LT(page.query()->recordCount(), kRows);
    settle(page);
    EXPECT_EQ(page.query()->recordCount(), kRows);
    EXPECT_EQ(page.currentNo(), 6001);
}

TEST_F(ListPageStreamTest, ATitleClickWhileArrivingSortsTheWholeList) {
    if (!fill()) GTEST_SKIP() << "the embedded engine only";
    LongPage page;
    page.show();
    QSignalSpy complete(&page, &ListPage::listComplete);
    ASSERT_TRUE(page.reload());
    ASSERT_TRUE(page.listFetching());
    emit page.grid()->titleClick(0);  // l_no descending
    EXPECT_FALSE(page.listFetching());
    EXPECT_EQ(page.query()->recordCount(), kRows);
    EXPECT_EQ(page.query()->value(0, 0).toLongLong(), kRows);
    EXPECT_EQ(page.query()->value(kRows - 1, 0).toLongLong(), 1);
    EXPECT_EQ(complete.count(), 1);
    EXPECT_EQ(page.grid()->footerText(0), QString::number(kRows));
}

TEST_F(ListPageStreamTest, WritesWhileArrivingGoThroughAndTheListStaysAsItWasRead) {
    if (!fill()) GTEST_SKIP() << "the embedded engine only";
    LongPage page;
    page.show();
    ASSERT_TRUE(page.reload());
    ASSERT_TRUE(page.listFetching());
    // A screen's write on the same connection while the read is open: a row not
    // read yet changes, one is added, one removed, all in one transaction.
    EXPECT_EQ(db()->execute("begin update tls set vc_name = 'changed' where l_no = 19000;"
                            " insert into tls values (20001, 'new', 1, '20261224');"
                            " delete from tls where l_no = 15000; end;"),
              1);
    settle(page);
    ASSERT_EQ(page.query()->recordCount(), kRows);  // neither the new row nor one missing
    EXPECT_EQ(page.query()->value(18999, 1).toString(), "name19000");
    EXPECT_EQ(page.query()->value(14999, 0).toLongLong(), 15000);
    // The next read sees the write.
    ASSERT_TRUE(page.reload());
    settle(page);
    EXPECT_EQ(page.query()->recordCount(), kRows);
    otc::db::TKWQuery* q = page.query();
    ASSERT_TRUE(q->locate("l_no", {19000}));
    EXPECT_EQ(q->fieldByName("vc_name").asString(), "changed");
}

TEST_F(ListPageStreamTest, AnErrorPartWayKeepsTheRowsReadAndSaysSo) {
    if (!fill(15000)) GTEST_SKIP() << "the embedded engine only";
    LongPage page;
    page.setBaseStatement(
        "select l_no, vc_name, en_amount, to_char(to_date(vc_date, 'YYYYMMDD'), 'YYYY-MM-DD') d from tls "
        "where 1=1");
    page.show();
    QSignalSpy complete(&page, &ListPage::listComplete);
    ASSERT_TRUE(page.reload());
    prompter().expect(otc::host::PromptKind::Stop);
    settle(page);
    EXPECT_EQ(page.query()->recordCount(), 14999);
    EXPECT_FALSE(page.query()->isComplete());
    EXPECT_FALSE(page.query()->fetchError().isEmpty());
    EXPECT_EQ(complete.count(), 0);
    EXPECT_TRUE(page.grid()->footerText(0).isEmpty());  // no total of a part
    EXPECT_TRUE(page.progressPanel()->isVisible());
    EXPECT_TRUE(page.progressText().contains("14999")) << page.progressText().toStdString();
}

TEST_F(ListPageStreamTest, ExportWaitsForTheWholeListAndClosingStopsTheRead) {
    if (!fill()) GTEST_SKIP() << "the embedded engine only";
    const QString path =
        QDir::temp().filePath(QStringLiteral("otc_stream_%1.csv").arg(QCoreApplication::applicationPid()));
    {
        LongPage page;
        page.show();
        ASSERT_TRUE(page.reload());
        ASSERT_TRUE(page.listFetching());
        ASSERT_TRUE(page.grid()->saveToFile(path));
        EXPECT_FALSE(page.listFetching());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll().count('\n'), kRows + 1);  // the title line and every row
    }
    QFile::remove(path);

    // A page closed while its list arrives leaves nothing running; the reader
    // it used serves the next read.
    auto* page = new LongPage;
    page->show();
    ASSERT_TRUE(page->reload());
    ASSERT_TRUE(page->listFetching());
    delete page;
    QCoreApplication::processEvents();
    LongPage next;
    ASSERT_TRUE(next.reload());
    settle(next);
    EXPECT_EQ(next.query()->recordCount(), kRows);
}

}  // namespace
