// The service history's repository, checked with the git program itself:
// two technicians sharing through a remote while offline in between, the
// remote moving during a sync, remotes that fail, a plain folder taken in,
// a process killed while it commits.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <thread>

#include "files/configfile.h"
#include "files/historyfleet.h"
#include "files/sectionregistry.h"
#include "files/servicehistory.h"
#include "model/configstore.h"
#include "model/product.h"
#include "sections/sectionlist.h"

// Lists in failure messages as text.
void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QDateTime at(int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute, second), QTimeZone::utc());
}

struct Git {
    int status = -1;
    QString out;
};

Git git(const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(GIT_PROGRAM), args);
    if (!p.waitForFinished(120000))
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

// Every file of a history folder but the repository's own, relative and sorted.
QStringList onDisk(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString rel = QDir(root).relativeFilePath(it.next());
        if (!rel.startsWith(QLatin1String(".git/")))
            files << rel;
    }
    files.sort();
    return files;
}

// The same without empty files: a name reserved by a write cut short.
QStringList filled(const QString &root)
{
    QStringList files = onDisk(root);
    files.removeIf([&](const QString &f) { return QFileInfo(root + u'/' + f).size() == 0; });
    return files;
}

QStringList tracked(const QString &root)
{
    QStringList files = git({"-C", root, "ls-tree", "-r", "--name-only", "main"}).out.split(u'\n', Qt::SkipEmptyParts);
    files.sort();
    return files;
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// "author|serial|kind|firmware" for each commit of a branch, from git log.
QStringList logLines(const QString &gitDir)
{
    const Git log = git({"--git-dir=" + gitDir, "log", "main",
                         "--format=%an|%(trailers:key=Unit-Serial,valueonly,separator=)|%(trailers:key=Kind,"
                         "valueonly,separator=)|%(trailers:key=Firmware,valueonly,separator=)|%(trailers:key=Tool-"
                         "Version,valueonly,separator=)"});
    EXPECT_EQ(log.status, 0) << qPrintable(log.out);
    QStringList lines = log.out.split(u'\n', Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}

void expectFsckClean(const QString &gitDir)
{
    const Git fsck = git({"--git-dir=" + gitDir, "fsck", "--full", "--strict"});
    EXPECT_EQ(fsck.status, 0) << qPrintable(gitDir) << "\n" << qPrintable(fsck.out);
    EXPECT_FALSE(fsck.out.contains(QLatin1String("missing")) || fsck.out.contains(QLatin1String("broken")))
        << qPrintable(fsck.out);
}

struct HistoryGitTest : ::testing::Test {
    HistoryGitTest()
    {
        registerSections(sections);
        sections.clearAll(*store);
    }

    std::unique_ptr<ServiceHistory> technician(const QString &folder, const QString &name)
    {
        auto h = std::make_unique<ServiceHistory>(dir.filePath(folder));
        h->technician = {name, name.section(u' ', 0, 0).toLower() + QStringLiteral("@example.org")};
        h->repositoryProblem = [this](const QString &problem) { problems << problem; };
        return h;
    }

    QString record(ServiceHistory &h, const QString &serial, const QDateTime &time, HistoryKind kind,
                   const QString &unitName, const QString &firmware = QStringLiteral("2.15"))
    {
        h.clock = [time] { return time; };
        store->General.UnitName = unitName;
        HistoryEntry entry;
        EXPECT_TRUE(h.record(serial, kind, *store, sections, nullptr, &entry, firmware));
        return entry.path;
    }

    QString bareRemote(const QString &name = QStringLiteral("team.git"))
    {
        const QString path = dir.filePath(name);
        EXPECT_EQ(git({"init", "-q", "--bare", "-b", "main", path}).status, 0);
        return path;
    }

    QTemporaryDir dir;
    SectionRegistry sections;
    std::unique_ptr<ConfigStore> store = std::make_unique<ConfigStore>();
    QStringList problems;
};

// A git daemon serving one folder on 127.0.0.1, pushes allowed.
struct Daemon {
    QProcess process;
    int port = 0;
    explicit Daemon(const QString &base)
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return;
        port = probe.serverPort();
        probe.close();
        process.start(QStringLiteral(GIT_PROGRAM),
                      {"daemon", "--reuseaddr", "--export-all", "--enable=receive-pack", "--listen=127.0.0.1",
                       "--port=" + QString::number(port), "--base-path=" + base, base});
    }
    ~Daemon()
    {
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill();
        process.waitForFinished(5000);
    }
};

} // namespace

// Both technicians work offline, on the same unit in the same second and on
// units of their own, then sync in turns: each ends with every copy once,
// the clashing name renamed, and git shows each copy's author and trailers.
TEST_F(HistoryGitTest, TwoTechniciansShareEveryCopyOnceThroughEachKindOfRemote)
{
    struct RemoteKind {
        const char *name;
        std::function<QString(const QString &bare)> url;
    };
    std::unique_ptr<Daemon> daemon;
    const std::vector<RemoteKind> kinds{
        {"folder", [](const QString &bare) { return bare; }},
        {"file url", [](const QString &bare) { return QStringLiteral("file://") + bare; }},
        {"git daemon", [&](const QString &bare) {
             daemon = std::make_unique<Daemon>(QFileInfo(bare).path());
             return QStringLiteral("git://127.0.0.1:%1/%2").arg(daemon->port).arg(QFileInfo(bare).fileName());
         }},
    };
    for (const RemoteKind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        const QString tag = QString::fromLatin1(kind.name).replace(u' ', u'-');
        const QString bare = bareRemote(tag + QStringLiteral(".git"));
        auto ana = technician(tag + QStringLiteral("/ana"), QStringLiteral("Ana Ruiz"));
        auto beto = technician(tag + QStringLiteral("/beto"), QStringLiteral("Beto Gil"));
        record(*ana, "VS21-000001", at(10, 9, 0), HistoryKind::Read, "Pozo Uno");
        record(*ana, "VS21-000002", at(10, 9, 5), HistoryKind::VerifiedWrite, "Pozo Dos", "2.16");
        record(*beto, "VS21-000001", at(10, 9, 0), HistoryKind::Read, "Pozo Uno bis");
        record(*beto, "VS21-000003", at(10, 11, 0), HistoryKind::DifferingWrite, "Pozo Tres");
        EXPECT_EQ(ana->repository().unshared(), -1) << "no remote yet";

        const QString url = kind.url(bare);
        ASSERT_TRUE(ana->repository().setRemote(url));
        ASSERT_TRUE(beto->repository().setRemote(url));
        EXPECT_EQ(ana->repository().unshared(), 2);
        SyncResult first;
        // The daemon takes a moment to listen; a refused connection is tried again.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (first = ana->repository().sync()).ok; }, 20000))
            << qPrintable(first.error);
        EXPECT_EQ(first.sent, 2);
        const SyncResult second = beto->repository().sync();
        ASSERT_TRUE(second.ok) << qPrintable(second.error);
        EXPECT_EQ(second.received, 2);
        EXPECT_EQ(second.renamed, 1);
        EXPECT_EQ(second.sent, 2);
        const SyncResult third = ana->repository().sync();
        ASSERT_TRUE(third.ok) << qPrintable(third.error);
        EXPECT_EQ(third.received, 2);

        const QStringList files = onDisk(ana->root());
        EXPECT_EQ(files.size(), 4) << qPrintable(files.join(u' '));
        EXPECT_EQ(files, onDisk(beto->root()));
        EXPECT_EQ(files, tracked(ana->root()));
        EXPECT_EQ(files, tracked(beto->root()));
        std::set<QByteArray> contents;
        for (const QString &f : files)
            contents.insert(bytesOf(ana->root() + u'/' + f));
        EXPECT_EQ(contents.size(), 4u) << "a copy is missing or twice";
        EXPECT_EQ(ana->entries("VS21-000001").size(), 2);
        EXPECT_EQ(ana->repository().unshared(), 0);
        EXPECT_EQ(beto->repository().unshared(), 0);

        const QString version = QStringLiteral("|") + Product::Version;
        EXPECT_EQ(logLines(bare),
                  (QStringList{"Ana Ruiz|VS21-000001|read|2.15" + version, "Ana Ruiz|VS21-000002|write-verified|2.16" + version,
                               "Beto Gil|VS21-000001|read|2.15" + version, "Beto Gil|VS21-000003|write-differs|2.15" + version}));
        // Each copy's technician follows its file, the renamed one too.
        for (const auto &[path, copy] : ana->repository().copies().asKeyValueRange()) {
            const bool betos = bytesOf(ana->root() + u'/' + path).contains("Pozo Uno bis")
                               || path.startsWith(QLatin1String("VS21-000003"));
            EXPECT_EQ(copy.author.name, betos ? QStringLiteral("Beto Gil") : QStringLiteral("Ana Ruiz")) << qPrintable(path);
        }
        for (const QString &gitDir : {bare, ana->root() + "/.git", beto->root() + "/.git"})
            expectFsckClean(gitDir);
        daemon.reset();
    }
    EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(u'\n'));
}

// Another technician pushes between this sync's fetch and its push: the push
// is refused, and the sync fetches and tries again.
TEST_F(HistoryGitTest, ARemoteThatMovedDuringTheSyncIsFetchedAgain)
{
    const QString bare = bareRemote();
    auto ana = technician("ana", "Ana Ruiz");
    auto beto = technician("beto", "Beto Gil");
    ASSERT_TRUE(ana->repository().setRemote(bare));
    ASSERT_TRUE(beto->repository().setRemote(bare));
    record(*ana, "VS21-000001", at(10, 9, 0), HistoryKind::Read, "Pozo Uno");
    record(*beto, "VS21-000002", at(10, 9, 0), HistoryKind::Read, "Pozo Dos");
    SyncOptions options;
    QList<int> attempts;
    options.fetched = [&](int attempt) {
        attempts << attempt;
        if (attempt == 1)
            ASSERT_TRUE(beto->repository().sync().ok);
    };
    const SyncResult result = ana->repository().sync(options);
    ASSERT_TRUE(result.ok) << qPrintable(result.error);
    EXPECT_EQ(attempts, (QList<int>{1, 2}));
    EXPECT_EQ(tracked(ana->root()).size(), 2);
    EXPECT_EQ(git({"--git-dir=" + bare, "ls-tree", "-r", "--name-only", "main"}).out.count(u'\n'), 2);
    expectFsckClean(bare);
}

// A remote that cannot be reached or holds something else: one clear
// message, the local commits kept, the remote untouched.
TEST_F(HistoryGitTest, ARemoteThatFailsKeepsTheLocalCommitsAndSaysWhy)
{
    // A repository of something else, with a file at its top.
    const QString other = bareRemote("other.git");
    const QString work = dir.filePath("work");
    git({"init", "-q", "-b", "main", work});
    QFile readme(work + "/README");
    ASSERT_TRUE(readme.open(QIODevice::WriteOnly));
    readme.write("not a history\n");
    readme.close();
    git({"-C", work, "add", "README"});
    git({"-C", work, "-c", "user.name=x", "-c", "user.email=x@x", "commit", "-q", "-m", "readme"});
    ASSERT_EQ(git({"-C", work, "push", "-q", other, "main"}).status, 0);
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 closedPort = closed.serverPort();
    closed.close();

    struct Case {
        const char *name;
        QString url;
        const char *says;
    };
    const Case cases[] = {
        {"missing folder", dir.filePath("nowhere.git"), "cannot be reached"},
        {"closed port", QStringLiteral("git://127.0.0.1:%1/team.git").arg(closedPort), "cannot be reached"},
        {"another repository", other, "something other than a service history"},
        {"password in the address", "https://tech:s3cret@127.0.0.1:" + QString::number(closedPort) + "/team.git",
         "cannot be reached"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto ana = technician(QStringLiteral("ana-") + QString::fromLatin1(c.name).replace(u' ', u'-'), "Ana Ruiz");
        record(*ana, "VS21-000001", at(10, 9, 0), HistoryKind::Read, "Pozo Uno");
        ASSERT_TRUE(ana->repository().setRemote(c.url));
        const SyncResult result = ana->repository().sync();
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.contains(QLatin1String(c.says))) << qPrintable(result.error);
        EXPECT_FALSE(result.error.contains(QLatin1String("s3cret"))) << qPrintable(result.error);
        EXPECT_EQ(tracked(ana->root()).size(), 1);
        EXPECT_EQ(ana->repository().unshared(), 1);
    }
    EXPECT_EQ(git({"--git-dir=" + other, "ls-tree", "-r", "--name-only", "main"}).out, QStringLiteral("README\n"));
}

// A password in a remote's address is neither stored nor shown.
TEST_F(HistoryGitTest, APasswordInTheRemoteIsNeitherStoredNorShown)
{
    auto ana = technician("ana", "Ana Ruiz");
    const std::pair<const char *, const char *> cases[] = {
        {"https://tech:s3cret@example.org/team.git", "https://tech@example.org/team.git"},
        {"tech:s3cret@example.org:team.git", "tech@example.org:team.git"},
        {"tech@example.org:team.git", "tech@example.org:team.git"},
    };
    for (const auto &[given, stored] : cases) {
        SCOPED_TRACE(given);
        ASSERT_TRUE(ana->repository().setRemote(given));
        EXPECT_EQ(ana->repository().remote(), QString::fromUtf8(stored));
        EXPECT_FALSE(bytesOf(ana->root() + "/.git/config").contains("s3cret"));
        EXPECT_FALSE(HistoryRepo::shownUrl(given).contains("s3cret")) << qPrintable(HistoryRepo::shownUrl(given));
    }
}

// A sync cut short while the team's copies arrive (here a folder standing
// where one must be written) is finished by the next: each copy once, the
// renamed one of this computer not taken in again, and sync works on.
TEST_F(HistoryGitTest, ASyncCutShortIsFinishedByTheNextRun)
{
    const QString bare = bareRemote();
    auto ana = technician("ana", "Ana Ruiz");
    auto beto = technician("beto", "Beto Gil");
    ASSERT_TRUE(ana->repository().setRemote(bare));
    ASSERT_TRUE(beto->repository().setRemote(bare));
    record(*ana, "VS21-000001", at(10, 9, 0), HistoryKind::Read, "Pozo Uno");
    const QString anas = QDir(ana->root()).relativeFilePath(
        record(*ana, "VS21-000002", at(10, 9, 5), HistoryKind::Read, "Pozo Dos"));
    record(*beto, "VS21-000001", at(10, 9, 0), HistoryKind::Read, "Pozo Uno bis");
    ASSERT_TRUE(ana->repository().sync().ok);

    const QString blocker = beto->root() + u'/' + anas;
    ASSERT_TRUE(QDir().mkpath(blocker));
    const SyncResult cut = beto->repository().sync();
    ASSERT_FALSE(cut.ok);
    ASSERT_TRUE(QDir().rmdir(blocker));

    auto again = technician("beto", "Beto Gil");
    record(*again, "VS21-000003", at(10, 12, 0), HistoryKind::Read, "Pozo Tres");
    const SyncResult next = again->repository().sync();
    ASSERT_TRUE(next.ok) << qPrintable(next.error);
    ASSERT_TRUE(ana->repository().sync().ok);
    EXPECT_EQ(onDisk(beto->root()).size(), 4) << qPrintable(onDisk(beto->root()).join(u' '));
    EXPECT_EQ(onDisk(beto->root()), tracked(beto->root()));
    EXPECT_EQ(onDisk(beto->root()), onDisk(ana->root()));
    EXPECT_EQ(tracked(bare), onDisk(ana->root()));
    const Git takenIn = git({"-C", beto->root(), "log", "--format=%s", "main"});
    EXPECT_FALSE(takenIn.out.contains("Taken in")) << qPrintable(takenIn.out);
    expectFsckClean(beto->root() + "/.git");
}

// A file a user saves at the top of the history folder is no copy: it is
// never committed, so the remote never holds what a later sync refuses.
TEST_F(HistoryGitTest, AFileAtTheTopOfTheFolderIsNeverShared)
{
    const QString bare = bareRemote();
    auto ana = technician("ana", "Ana Ruiz");
    auto beto = technician("beto", "Beto Gil");
    ASSERT_TRUE(ana->repository().setRemote(bare));
    ASSERT_TRUE(beto->repository().setRemote(bare));
    QDir().mkpath(ana->root());
    QFile fleet(ana->root() + "/fleet.csv");
    ASSERT_TRUE(fleet.open(QIODevice::WriteOnly));
    fleet.write("serial,name\n");
    fleet.close();
    record(*ana, "VS21-000001", at(10, 9, 0), HistoryKind::Read, "Pozo Uno");
    for (ServiceHistory *h : {ana.get(), beto.get(), ana.get(), beto.get()}) {
        const SyncResult r = h->repository().sync();
        EXPECT_TRUE(r.ok) << qPrintable(r.error);
    }
    EXPECT_EQ(tracked(bare), tracked(ana->root()));
    EXPECT_EQ(tracked(beto->root()).size(), 1);
    EXPECT_FALSE(tracked(ana->root()).contains("fleet.csv"));
    EXPECT_TRUE(QFileInfo::exists(ana->root() + "/fleet.csv"));
}

// A folder kept before the repository: each file its own commit in the
// order of its time, the files unchanged, then the new copy.
TEST_F(HistoryGitTest, AnExistingPlainFolderIsTakenInAsItIs)
{
    const QString root = dir.filePath("plain");
    const std::map<QString, QString> plain{
        {"VS21-000007/2026-12-02T08-00-00Z-write-verified.qcf", "Pozo Siete"},
        {"VS21-000007/2026-12-01T08-00-00Z-read.qcf", "Pozo Siete viejo"},
        {"VS21-000008/2026-11-30T08-00-00Z-read.qcf", "Pozo Ocho"},
    };
    std::map<QString, QByteArray> before;
    for (const auto &[rel, name] : plain) {
        QDir().mkpath(QFileInfo(root + u'/' + rel).path());
        store->General.UnitName = name;
        ASSERT_TRUE(saveConfigFile(root + u'/' + rel, *store, sections));
        before[rel] = bytesOf(root + u'/' + rel);
    }
    QFile trace(root + "/VS21-000007/2026-12-01T09-00-00Z-download.trace");
    ASSERT_TRUE(trace.open(QIODevice::WriteOnly));
    trace.write("a trace\n");
    trace.close();
    before["VS21-000007/2026-12-01T09-00-00Z-download.trace"] = "a trace\n";

    auto ana = technician("plain", "Ana Ruiz");
    record(*ana, "VS21-000007", at(10, 9, 0), HistoryKind::Read, "Pozo Siete");
    for (const auto &[rel, bytes] : before)
        EXPECT_EQ(bytesOf(root + u'/' + rel), bytes) << qPrintable(rel);
    EXPECT_EQ(onDisk(root), tracked(root));
    const Git log = git({"-C", root, "log", "--reverse", "--format=%aI %s"});
    EXPECT_EQ(log.out, QStringLiteral("2026-11-30T08:00:00+00:00 Taken in: read VS21-000008 Pozo Ocho\n"
                                      "2026-12-01T08:00:00+00:00 Taken in: read VS21-000007 Pozo Siete viejo\n"
                                      "2026-12-01T09:00:00+00:00 Taken in: trace-download VS21-000007\n"
                                      "2026-12-02T08:00:00+00:00 Taken in: write-verified VS21-000007 Pozo Siete\n"
                                      "2026-12-10T09:00:00+00:00 read VS21-000007 Pozo Siete\n"))
        << qPrintable(log.out);
    EXPECT_EQ(git({"-C", root, "status", "--porcelain"}).out, QString());
    expectFsckClean(root + "/.git");
}

// A process killed at any moment of its commits leaves a repository that
// the next run commits to, with every copy on disk committed.
TEST_F(HistoryGitTest, AProcessKilledWhileCommittingLosesNoCopy)
{
    const QString root = dir.filePath("killed");
    std::mt19937 random(20261211);
    std::uniform_int_distribution<int> pause(0, 20000);
    auto next = technician("killed", "Ana Ruiz");
    for (int run = 0; run < 8; ++run) {
        SCOPED_TRACE(run);
        QProcess helper;
        helper.start(QStringLiteral(HISTORYKILL_HELPER), {root});
        ASSERT_TRUE(helper.waitForReadyRead(20000)) << "the helper did not start";
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        helper.kill();
        ASSERT_TRUE(helper.waitForFinished(10000));
        next = technician("killed", "Ana Ruiz");
        record(*next, "VS21-000901", at(11, 8, 0, run), HistoryKind::Read, "Pozo");
        EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(u'\n'));
        EXPECT_EQ(filled(root), tracked(root));
    }
    // A lock git leaves when killed is taken as stale.
    QFile lock(root + "/.git/index.lock");
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    next = technician("killed", "Ana Ruiz");
    record(*next, "VS21-000901", at(12, 8, 0), HistoryKind::Read, "Pozo");
    EXPECT_EQ(filled(root), tracked(root));
    EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(u'\n'));
    expectFsckClean(root + "/.git");
}

// A copy left staged by a commit that failed goes in a commit of its own,
// not into the next operation's under that technician's name; an empty copy
// (a write cut short) is never committed.
TEST_F(HistoryGitTest, ACopyLeftStagedIsTakenInOnItsOwnAndAnEmptyOneNever)
{
    auto ana = technician("staged", "Ana Ruiz");
    const QString first = record(*ana, "VS21-000001", at(10, 9, 0), HistoryKind::Read, "Pozo Uno");
    const QString left = "VS21-000001/2026-12-10T09-30-00Z-write.qcf";
    const QString empty = "VS21-000001/2026-12-10T09-40-00Z-read.qcf";
    ASSERT_TRUE(QFile::copy(first, ana->root() + u'/' + left));
    ASSERT_EQ(git({"-C", ana->root(), "add", left}).status, 0);
    QFile cut(ana->root() + u'/' + empty);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.close();

    auto beto = technician("staged", "Beto Gil");
    const QString mine = QDir(beto->root()).relativeFilePath(
        record(*beto, "VS21-000001", at(10, 10, 0), HistoryKind::Read, "Pozo Uno"));
    const Git last = git({"-C", beto->root(), "show", "--name-only", "--format=%an", "main"});
    EXPECT_EQ(last.out.split(u'\n', Qt::SkipEmptyParts), (QStringList{"Beto Gil", mine}));
    const Git before = git({"-C", beto->root(), "log", "-1", "--format=%s", "main~1"});
    EXPECT_TRUE(before.out.startsWith("Taken in")) << qPrintable(before.out);
    EXPECT_TRUE(tracked(beto->root()).contains(left));
    EXPECT_FALSE(tracked(beto->root()).contains(empty));
    EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(u'\n'));
}

// A repository damaged on disk: the copies are still written, and the
// problem is told once, not at every operation.
TEST_F(HistoryGitTest, ADamagedRepositoryKeepsTheFilesAndSaysSoOnce)
{
    auto ana = technician("damaged", "Ana Ruiz");
    record(*ana, "VS21-000001", at(10, 9, 0), HistoryKind::Read, "Pozo Uno");
    QFile head(ana->root() + "/.git/HEAD");
    ASSERT_TRUE(head.open(QIODevice::WriteOnly | QIODevice::Truncate));
    head.write("garbage\n");
    head.close();
    auto again = technician("damaged", "Ana Ruiz");
    const QString first = record(*again, "VS21-000001", at(10, 9, 1), HistoryKind::Read, "Pozo Uno");
    const QString second = record(*again, "VS21-000001", at(10, 9, 2), HistoryKind::Write, "Pozo Uno");
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_TRUE(QFile::exists(second));
    EXPECT_EQ(problems.size(), 1) << qPrintable(problems.join(u'\n'));
}

// A repository folder that refuses writing is told as such, not as busy.
TEST_F(HistoryGitTest, AnUnwritableRepositoryIsNotCalledBusy)
{
    auto ana = technician("readonly", "Ana Ruiz");
    record(*ana, "VS21-000001", at(10, 9, 0), HistoryKind::Read, "Pozo Uno");
    const QString gitDir = ana->root() + "/.git";
    QFile::setPermissions(gitDir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (QFileInfo(gitDir).isWritable()) {
        QFile::setPermissions(gitDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "permissions do not bind this user";
    }
    HistoryRepo fresh(ana->root());
    QString error;
    EXPECT_FALSE(fresh.open(&error));
    QFile::setPermissions(gitDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(error.contains("cannot be written")) << qPrintable(error);
}

// Who last changed a key: the copy from which the unit holds its present
// value, a differing write left out (the unit may not hold what it sent).
TEST_F(HistoryGitTest, WhoNamesTheCopyFromWhichTheValueHolds)
{
    struct Step {
        HistoryKind kind;
        const char *technician;
        const char *value;
    };
    struct Case {
        const char *name;
        std::vector<Step> steps; // oldest first
        int expected;            // the step named; -1: no copy holds the key
        const char *key = "NOMBRE";
    };
    const Case cases[] = {
        {"one read", {{HistoryKind::Read, "Ana Ruiz", "x"}}, 0},
        {"a write then a read that found it",
         {{HistoryKind::Write, "Ana Ruiz", "x"}, {HistoryKind::Read, "Beto Gil", "x"}}, 0},
        {"a newer write",
         {{HistoryKind::Read, "Ana Ruiz", "x"}, {HistoryKind::VerifiedWrite, "Beto Gil", "y"},
          {HistoryKind::Read, "Ana Ruiz", "y"}},
         1},
        {"a differing write is not taken as a change",
         {{HistoryKind::Write, "Ana Ruiz", "y"}, {HistoryKind::DifferingWrite, "Beto Gil", "z"},
          {HistoryKind::Read, "Beto Gil", "y"}},
         0},
        {"changed at the unit, found by a read",
         {{HistoryKind::Read, "Ana Ruiz", "x"}, {HistoryKind::Read, "Beto Gil", "y"}}, 1},
        {"back to an older value",
         {{HistoryKind::Write, "Ana Ruiz", "x"}, {HistoryKind::Write, "Beto Gil", "y"},
          {HistoryKind::Write, "Ana Ruiz", "x"}},
         2},
        {"a key no copy holds", {{HistoryKind::Read, "Ana Ruiz", "x"}}, -1, "NO_SUCH_KEY"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString serial = QStringLiteral("VS21-1%1").arg(n++);
        std::vector<QString> paths;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            auto h = technician("who", QString::fromLatin1(c.steps[i].technician));
            paths.push_back(record(*h, serial, at(10, 9, int(i)), c.steps[i].kind, QString::fromLatin1(c.steps[i].value)));
        }
        ServiceHistory reader(dir.filePath("who"));
        const KeyChange change = lastChange(reader, serial, "GENERAL", QString::fromLatin1(c.key));
        EXPECT_EQ(change.known, c.expected >= 0);
        if (c.expected < 0)
            continue;
        const Step &step = c.steps[size_t(c.expected)];
        EXPECT_EQ(change.path, paths[size_t(c.expected)]);
        EXPECT_EQ(change.technician, QString::fromLatin1(step.technician));
        EXPECT_EQ(change.value, QString::fromLatin1(step.value));
        EXPECT_EQ(change.time, at(10, 9, c.expected));
        EXPECT_EQ(change.operation, ServiceHistory::kindWord(step.kind));
    }
}

// The fleet: each unit's newest copy, the firmware it last reported and how
// its newest write ended, whoever made them.
TEST_F(HistoryGitTest, TheFleetListsEachUnitsLastContact)
{
    auto ana = technician("fleet", "Ana Ruiz");
    auto beto = technician("fleet", "Beto Gil");
    record(*ana, "VS21-000001", at(10, 9, 0), HistoryKind::Read, "Pozo Uno", "2.15");
    record(*beto, "VS21-000001", at(10, 10, 0), HistoryKind::VerifiedWrite, "Pozo Uno", "2.16");
    record(*ana, "VS21-000002", at(10, 9, 0), HistoryKind::DifferingWrite, "Pozo Dos", "2.15");
    record(*beto, "VS21-000002", at(10, 11, 0), HistoryKind::Read, "Pozo Dos nuevo", "");
    record(*ana, "VS21-000003", at(10, 8, 0), HistoryKind::Read, "Tanque", "");
    record(*beto, "VS21-000004", at(10, 8, 0), HistoryKind::Write, "Bomba", "3.01");

    struct Row {
        const char *serial, *name, *operation;
        QDateTime time;
        const char *technician, *firmware, *lastWrite;
    };
    const Row expected[] = {
        {"VS21-000001", "Pozo Uno", "write-verified", at(10, 10, 0), "Beto Gil", "2.16", "verified"},
        {"VS21-000002", "Pozo Dos nuevo", "read", at(10, 11, 0), "Beto Gil", "2.15", "differs"},
        {"VS21-000003", "Tanque", "read", at(10, 8, 0), "Ana Ruiz", "", ""},
        {"VS21-000004", "Bomba", "write", at(10, 8, 0), "Beto Gil", "3.01", "not checked"},
    };
    const QList<FleetUnit> units = fleetUnits(*ana);
    ASSERT_EQ(units.size(), int(std::size(expected)));
    for (int i = 0; i < units.size(); ++i) {
        const Row &r = expected[i];
        const FleetUnit &u = units[i];
        SCOPED_TRACE(r.serial);
        EXPECT_EQ(u.serial, QLatin1String(r.serial));
        EXPECT_EQ(u.name, QLatin1String(r.name));
        EXPECT_EQ(u.lastOperation, QLatin1String(r.operation));
        EXPECT_EQ(u.lastTime, r.time);
        EXPECT_EQ(u.technician, QLatin1String(r.technician));
        EXPECT_EQ(u.firmware, QLatin1String(r.firmware));
        EXPECT_EQ(u.lastWrite, QLatin1String(r.lastWrite));
    }
}
