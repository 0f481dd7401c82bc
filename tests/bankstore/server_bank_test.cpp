// What only the server store has: paths naming server banks, the tables and their version,
// several writers at once, and banks copied whole between the stores.

#include "bankstore/bank_file.h"
#include "bankstore/server_bank.h"
#include "bankstore/server_store.h"
#include "core/gbk.h"
#include "rtf/rtf_text.h"
#include "support/qstring_print.h"
#include "support/temp_dirs.h"
#include "support/test_server.h"

#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <thread>

using namespace qm;
using namespace qm::test;

namespace {

Question tagged(const QString& tag, const QString& chapter = "第一章")
{
    Question q;
    q.text = "{\\rtf1 " + tag.toUtf8() + "}" + QByteArray("\0\xff", 2);
    q.answer = "{\\rtf1 answer}";
    q.type = "单选题";
    q.chapter = chapter;
    q.score = 2.5;
    q.remark = tag;
    return q;
}

// Runs SQL on the test database as another program would.
void runSql(const QString& uri, const char* sql)
{
    PGconn* c = PQconnectdb(uri.toUtf8().constData());
    ASSERT_EQ(PQstatus(c), CONNECTION_OK);
    PGresult* r = PQexec(c, sql);
    EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQresultErrorMessage(r);
    PQclear(r);
    PQfinish(c);
}

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!TestDatabase::configured())
            GTEST_SKIP() << "no test server";
        ASSERT_TRUE(db.ready()) << db.error().toStdString();
    }

    TestDatabase db;
};

}  // namespace

TEST(ServerPath, NamesTheServerTheSubjectAndTheBank)
{
    EXPECT_TRUE(isServerPath("postgresql://teacher@school/banks#数学/代数.TIK"));
    EXPECT_TRUE(isServerPath("postgres:///banks#数学/代数.TIK"));
    EXPECT_FALSE(isServerPath("/home/t/数学/代数.TIK"));
    EXPECT_FALSE(isServerPath("postgresql:/x#a/b"));

    const auto n = parseServerPath("postgresql://teacher@/banks?host=/run/pg#高一 数学/代数.TIK");
    ASSERT_TRUE(n);
    EXPECT_EQ(n->conninfo, "postgresql://teacher@/banks?host=/run/pg");
    EXPECT_EQ(n->subject, "高一 数学");
    EXPECT_EQ(n->name, "代数.TIK");

    QString error;
    for (const char* incomplete : {"postgresql://school/banks", "postgresql://school/banks#代数.TIK",
                                   "postgresql://school/banks#数学/", "postgresql://school/banks#/代数.TIK"}) {
        EXPECT_FALSE(parseServerPath(incomplete, &error)) << incomplete;
        EXPECT_EQ(
            error,
            QStringLiteral("题库地址“%1”不完整，应写成“postgresql://服务器/数据库#学科/题库名.TIK”。").arg(incomplete));
    }
    // A password would be shown wherever the path is: it belongs in ~/.pgpass.
    for (const char* withPassword : {"postgresql://teacher:secret@school/banks#数学/代数.TIK",
                                     "postgresql://school/banks?password=x#数学/a.TIK"}) {
        EXPECT_FALSE(parseServerPath(withPassword, &error));
        EXPECT_EQ(error, "数据库地址中不能写口令，请把口令写在 ~/.pgpass 中或放在环境变量 PGPASSWORD 里。");
        EXPECT_FALSE(BankFile(withPassword).count(&error));
    }
}

TEST(ServerPath, AServerThatCannotBeReachedIsNamed)
{
    QString error;
    const QString path = "postgresql://nobody@/banks?host=/nonexistent-socket-dir#数学/代数.TIK";
    EXPECT_FALSE(BankFile(path).count(&error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("无法连接数据库服务器，题库“%1”未能打开：").arg(path)))
        << error.toStdString();
}

TEST_F(ServerTest, TablesAreMadeOnceAndANewerVersionIsRefusedUntouched)
{
    TestDatabase bare(true, false);
    ASSERT_TRUE(bare.ready());
    const QString path = bare.bank("数学", "代数.TIK");
    QString error;
    EXPECT_FALSE(BankFile::createEmpty(path, &error));
    EXPECT_EQ(error, QStringLiteral("数据库“%1”中还没有题库表，请先用“qmtool server-init”建立。").arg(bare.uri()));
    EXPECT_EQ(serverBanks(bare.uri())->size(), 0);

    ASSERT_TRUE(initServer(bare.uri()));
    ASSERT_TRUE(BankFile::createEmpty(path));
    ASSERT_TRUE(BankFile(path).add(tagged("a")));
    ASSERT_TRUE(initServer(bare.uri()));  // tables that are current stay as they are
    EXPECT_EQ(BankFile(path).count(), 1);
    EXPECT_FALSE(BankFile::createEmpty(path, &error));
    EXPECT_EQ(error, QStringLiteral("题库“%1”已存在。").arg(path));
    EXPECT_FALSE(BankFile(bare.bank("数学", "几何.TIK")).count(&error));
    EXPECT_EQ(error, QStringLiteral("找不到题库“%1”。").arg(bare.bank("数学", "几何.TIK")));

    // Tables of a later program.
    runSql(bare.uri(), "UPDATE qm_schema SET version = 99");
    const QString newer =
        QStringLiteral("数据库“%1”由更新版本的程序建立（格式版本99），本程序无法使用，请升级本程序。").arg(bare.uri());
    EXPECT_FALSE(BankFile(path).add(tagged("b"), &error));
    EXPECT_EQ(error, newer);
    EXPECT_FALSE(initServer(bare.uri(), &error));
    EXPECT_EQ(error, newer);
    EXPECT_FALSE(serverBanks(bare.uri(), &error));
    runSql(bare.uri(), "UPDATE qm_schema SET version = 1");
    EXPECT_EQ(BankFile(path).count(), 1);
}

TEST_F(ServerTest, WritersOfOneBankTakeTurnsAndNeverShareANumber)
{
    const QString path = db.bank("数学", "代数.TIK");
    ASSERT_TRUE(BankFile::createEmpty(path));
    ASSERT_TRUE(BankFile::createEmpty(db.bank("物理", "代数.TIK")));  // same name, other subject
    constexpr int kEach = 15;
    std::vector<std::thread> writers;
    std::atomic<int> failures = 0;
    for (int w = 0; w < 3; ++w)
        writers.emplace_back([&, w] {
            BankFile bank(path);
            for (int i = 0; i < kEach; ++i) {
                if (i % 5 == 4) {
                    auto appender = BankAppender::open(path);
                    if (!appender || !appender->add(tagged(QString::number(w))) || !appender->commit())
                        ++failures;
                } else if (!bank.add(tagged(QString::number(w)))) {
                    ++failures;
                }
            }
        });
    for (std::thread& t : writers)
        t.join();
    EXPECT_EQ(failures, 0);
    const QList<qint64> ids = *BankFile(path).idsMatching({});
    ASSERT_EQ(ids.size(), 3 * kEach);
    EXPECT_EQ(QSet<qint64>(ids.begin(), ids.end()).size(), ids.size());
    EXPECT_EQ(*std::max_element(ids.begin(), ids.end()), 3 * kEach);
    EXPECT_EQ(BankFile(db.bank("物理", "代数.TIK")).count(), 0);

    // A question deleted by another computer is reported as not found.
    bool found = true;
    ASSERT_TRUE(BankFile(path).removeById(ids[0], &found));
    EXPECT_TRUE(found);
    EXPECT_TRUE(BankFile(path).overwriteById(ids[0], tagged("x"), &found));
    EXPECT_FALSE(found);
    EXPECT_TRUE(BankFile(path).removeById(ids[0], &found));
    EXPECT_FALSE(found);
}

TEST_F(ServerTest, BanksCopyWholeBetweenTheStoresKeepingTheirNumbers)
{
    TempProgramDir dir(false);
    // A template file with its fragments makes a server bank.
    const QString qm = dir.file("qm.qm");
    ASSERT_TRUE(BankFile::createEmpty(qm));
    ASSERT_TRUE(BankFile(qm).appendScoringTable("table 1"));
    ASSERT_TRUE(BankFile(qm).appendScoringTable("table 2"));
    ASSERT_TRUE(BankFile(qm).setGraderBox("grader"));
    const QString made = db.bank("数学", "新题库.TIK");
    ASSERT_TRUE(BankFile::createFromTemplate(qm, made));
    EXPECT_EQ(BankFile(made).scoringTable(2), "table 2");
    EXPECT_EQ(BankFile(made).graderBox(), "grader");
    QString error;
    EXPECT_FALSE(BankFile::createFromTemplate(qm, made, &error));
    EXPECT_TRUE(error.contains("新题库.TIK"));

    // A file bank with a deleted last question, uses and lists goes to the server and back.
    const QString file = dir.file("代数.TIK");
    BankFile source(file);
    ASSERT_TRUE(BankFile::createEmpty(file));
    for (const char* t : {"a", "b", "c"})
        ASSERT_TRUE(source.add(tagged(t)));
    ASSERT_TRUE(source.remove(2));
    ASSERT_TRUE(source.recordUsage({1}, {QDate(2026, 1, 10), "期末", "A卷"}));
    ASSERT_TRUE(source.appendToList(AttributeList::Chapters, "第一章"));
    ASSERT_TRUE(source.setParticulars({"代数", "数学", "", "", "", ""}));
    const auto content = server::readBankContent(file);
    ASSERT_TRUE(content);
    const QString onServer = db.bank("数学", "代数.TIK");
    ASSERT_TRUE(server::writeNewBank(onServer, *content));
    EXPECT_FALSE(server::writeNewBank(onServer, *content, &error));  // never over a bank
    EXPECT_EQ(error, QStringLiteral("题库“%1”已存在。").arg(onServer));
    const QString back = dir.file("代数-回.TIK");
    ASSERT_TRUE(server::writeNewBank(back, *server::readBankContent(onServer)));
    EXPECT_FALSE(server::writeNewBank(back, *content, &error));
    EXPECT_TRUE(error.contains("代数-回.TIK"));
    for (const QString& copy : {onServer, back}) {
        BankFile bank(copy);
        EXPECT_EQ(*bank.readByIds({1, 2}), *source.readByIds({1, 2}));
        EXPECT_EQ(bank.usageOf(1), source.usageOf(1));
        EXPECT_EQ(bank.list(AttributeList::Chapters), source.list(AttributeList::Chapters));
        EXPECT_EQ(bank.particulars(), source.particulars());
        // 3 was given once: the next question is 4 there too.
        ASSERT_TRUE(bank.add(tagged("d")));
        EXPECT_EQ(bank.read(-1)->question.id, 4);
    }
    const auto banks = serverBanks(db.uri());
    ASSERT_EQ(banks->size(), 2);
    EXPECT_EQ(banks->at(0).name, "代数.TIK");

    // Copied over an existing bank when asked: the old one, in either store, is replaced whole.
    for (const QString& target : {onServer, back}) {
        ASSERT_EQ(copyBank(made, target, &error, ExistingBank::Replace), 0) << error.toStdString();
        EXPECT_EQ(BankFile(target).count(), 0);
        EXPECT_EQ(BankFile(target).graderBox(), "grader");
    }
    // A source that cannot be read leaves the bank it would have replaced.
    ASSERT_TRUE(copyBank(file, back, &error, ExistingBank::Replace));
    EXPECT_FALSE(copyBank(dir.file("无.TIK"), back, &error, ExistingBank::Replace));
    EXPECT_EQ(BankFile(back).count(), 2);
    EXPECT_FALSE(QFileInfo::exists(back + ".copying"));
    EXPECT_TRUE(BankFile::removeFile(onServer));
    EXPECT_FALSE(BankFile(onServer).check());
}

TEST_F(ServerTest, AWriterKilledMidTransactionLosesNothingCommittedAndLeavesNoHalfQuestion)
{
    const QString bank = db.bank("生物", "导入.TIK");
    ASSERT_TRUE(BankFile::createEmpty(bank));
    // A batch file far longer than the import runs before it is killed.
    constexpr int kQuestions = 200000;
    QString text =
        QStringLiteral("新题库\r\n&CP01第一章&\r\n&DY01一单元&\r\n&SZ1问答题&\r\n&PT01 1 &\r\n&LV1容易&\r\n");
    for (int i = 0; i < kQuestions; ++i)
        text += QStringLiteral("$CP01DY01SZ1LV1PT01 细胞膜的主要成分是什么？（%1）{脂质和蛋白质}$\r\n").arg(i + 1);
    TempProgramDir dir(false);
    writeAll(dir.file("批量.txt"), *gbkEncode(text));

    QProcess import;
    import.start(QStringLiteral(QM_QMTOOL), {QStringLiteral("import"), bank, dir.file("批量.txt")});
    // Killed while it writes, after it has committed some questions.
    BankFile b(bank);
    ASSERT_TRUE(QTest::qWaitFor([&] { return b.count().value_or(0) > 0; }, 60000));
    import.kill();
    ASSERT_TRUE(import.waitForFinished(60000));

    const int stored = *b.count();
    EXPECT_GT(stored, 0);
    EXPECT_LT(stored, kQuestions);
    // The questions committed are there whole, numbered 1… without a gap, in the file's
    // order; the list names written with them are there once.
    int next = 0;
    EXPECT_TRUE(b.forEachQuestion([&](int position, const Question& q) {
        EXPECT_EQ(position, next);
        EXPECT_EQ(q.id, ++next);
        EXPECT_EQ(rtfText(q.text).trimmed(), QStringLiteral("细胞膜的主要成分是什么？（%1）").arg(next));
        EXPECT_EQ(rtfText(q.answer).trimmed(), "脂质和蛋白质");
        EXPECT_EQ(q.chapter, "第一章");
    }));
    EXPECT_EQ(next, stored);
    EXPECT_EQ(b.list(AttributeList::Chapters), QStringList{"第一章"});
    // The server let go of the dead writer's lock: the next writer gets the next 编号.
    ASSERT_TRUE(b.add(tagged("后来")));
    EXPECT_EQ(b.read(-1)->question.id, stored + 1);
}

TEST_F(ServerTest, ABankKeepsOneConnectionAndConnectsAgainWhenTheServerDroppedIt)
{
    const QString path = db.bank("生物", "连接.TIK");
    ASSERT_TRUE(BankFile::createEmpty(path));
    // The program's sessions on the test database, as the server lists them.
    PGconn* admin = PQconnectdb(db.uri().toUtf8().constData());
    ASSERT_EQ(PQstatus(admin), CONNECTION_OK);
    const auto sessions = [&](const char* what) {
        const QByteArray sql = QByteArray(what)
                               + " FROM pg_stat_activity WHERE application_name = 'quellmark' "
                                 "AND datname = current_database()";
        PGresult* r = PQexec(admin, sql.constData());
        const int n = PQresultStatus(r) == PGRES_TUPLES_OK ? PQntuples(r) : -1;
        PQclear(r);
        return n;
    };
    {
        BankFile bank(path);
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(bank.add(tagged(QString::number(i))));
        EXPECT_EQ(bank.count(), 5);
        // One session stays open (those of the calls before have ended, or soon will).
        EXPECT_TRUE(QTest::qWaitFor([&] { return sessions("SELECT pid") == 1; }, 10000));

        // The server ends the session (as a restart would): the next call connects again.
        EXPECT_EQ(sessions("SELECT pg_terminate_backend(pid)"), 1);
        QString error;
        EXPECT_EQ(bank.count(&error), 5) << error.toStdString();
        EXPECT_TRUE(bank.add(tagged("5"), &error)) << error.toStdString();
    }
    // A bank let go closes its connection.
    EXPECT_TRUE(QTest::qWaitFor([&] { return sessions("SELECT pid") == 0; }, 10000));
    PQfinish(admin);
}
