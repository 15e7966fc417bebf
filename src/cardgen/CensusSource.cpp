#include "cardgen/CensusSource.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <chrono>
#include <exception>

#include <csignal>
#include <sys/resource.h>

#include "cardgen/CensusFrames.h"
#include "platform/DbError.h"
#include "shell/RegValue.h"

namespace zcgl {

namespace {

QString& readerProgram()
{
    static QString path;
    return path;
}

// libmdb's type codes and their names, as the desktop database calls them.
QString typeName(int type)
{
    static const char* const names[] = {nullptr, "是/否", "字节", "整型", "长整型", "货币", "单精度型", "双精度型",
                                        "日期/时间", "二进制", "文本", "OLE 对象", "备注", nullptr, nullptr,
                                        "同步复制 ID", "小数"};
    if (type >= 0 && type < int(std::size(names)) && names[type])
        return QString::fromUtf8(names[type]);
    return QStringLiteral("未知类型0x%1").arg(QString::number(type, 16).toUpper().rightJustified(2, QLatin1Char('0')));
}

bool holds(CensusKind kind, int type)
{
    switch (type) {
    case 0x0A: case 0x0C:   // text, memo
        return kind == CensusKind::Text;
    case 0x01: case 0x02: case 0x03: case 0x04: case 0x05: case 0x06: case 0x07: case 0x10:
        return kind == CensusKind::Number;
    default:
        return false;
    }
}

}  // namespace

QString CensusFaultText(const CensusSource& source, const QString& fault)
{
    const QString file = source.FileName();
    return QStringLiteral("资产普查数据库")
           + (file.isEmpty() ? QString() : QStringLiteral("“") + QDir::toNativeSeparators(file) + QStringLiteral("”"))
           + fault;
}

MdbCensusSource::MdbCensusSource(const QString& path, const CensusBounds& bounds) : path_(path), bounds_(bounds) {}

void MdbCensusSource::SetReaderProgram(const QString& path) { readerProgram() = path; }

QString MdbCensusSource::ReaderProgram()
{
    return readerProgram().isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/zcgl-census-reader")
                                     : readerProgram();
}

void MdbCensusSource::Open()
{
    if (!QFileInfo(path_).isFile())
        throw DbError(DbErr::CannotOpen, QStringLiteral("找不到文件“") + QDir::toNativeSeparators(path_) + QStringLiteral("”。"));
    std::vector<CensusRead> open(1);
    read(open);
}

void MdbCensusSource::Cancel()
{
    cancelled_ = true;
    if (stop_)
        stop_();
}

std::vector<CensusRecord> MdbCensusSource::Rows(const QString& table, const CensusColumns& columns,
                                                const CensusRowFilter& keep)
{
    std::vector<CensusRead> reads{{table, columns, keep, {}}};
    read(reads);
    return std::move(reads[0].rows);
}

void MdbCensusSource::ReadTables(std::vector<CensusRead>& reads) { read(reads); }

CensusFrameRows::CensusFrameRows(const CensusSource& source, const QString& table, const CensusColumns& columns,
                                 const CensusBounds& bounds, std::function<void(CensusRecord&&)> sink)
    : source_(source), table_(table), columns_(columns),
      frames_(std::make_unique<census::FrameReader>(table.isEmpty() || columns.empty() ? -1 : int(columns.size()),
                                                    bounds.rowsPerTable, bounds.textBytes)),
      sink_(std::move(sink))
{
}

CensusFrameRows::~CensusFrameRows() = default;

void CensusFrameRows::refuse(const QString& why, int number) const
{
    throw DbError(number, CensusFaultText(source_, why));
}

void CensusFrameRows::checkColumns()
{
    if (checked_ || !frames_->HasHead())
        return;
    checked_ = true;
    for (const census::ColumnInfo& c : frames_->Columns())
        keys_.push_back(c.name.toLower());
    for (size_t i = 0; i < columns_.size(); ++i) {
        const census::ColumnInfo& c = frames_->Columns()[i];
        if (c.name.compare(QString::fromLatin1(columns_[i].name), Qt::CaseInsensitive) != 0)
            refuse(QStringLiteral("无法读取：读取程序送回的列与所读的列不符。"));
        if (!holds(columns_[i].kind, c.type))
            refuse(QStringLiteral("中表%1的列%2的类型是“%3”，不是%4。")
                       .arg(table_, c.name, typeName(c.type),
                            columns_[i].kind == CensusKind::Text ? QStringLiteral("文本") : QStringLiteral("数值")),
                   DbErr::TypeMismatch);
    }
}

void CensusFrameRows::Feed(const QByteArray& bytes)
{
    const bool sound = frames_->feed(bytes, [&](std::vector<census::ReadValue>& values) {
        checkColumns();
        CensusRecord r;
        r.insert(CensusPlaceKey, ++place_);
        for (size_t i = 0; i < values.size(); ++i) {
            const census::ColumnInfo& c = frames_->Columns()[i];
            const bool number = i < columns_.size() ? columns_[i].kind == CensusKind::Number : holds(CensusKind::Number, c.type);
            QVariant value;
            if (values[i].tag == census::Unreadable) {
                value = QVariant::fromValue(CensusUnreadable{});
            } else if (values[i].tag == census::Text) {
                const QString text = QString::fromUtf8(values[i].bytes);
                bool ok = false;
                const double d = number ? text.toDouble(&ok) : 0;
                value = ok ? QVariant(d) : QVariant(text);
            }
            r.insert(keys_[i], value);
        }
        sink_(std::move(r));
    });
    if (!sound)
        refuse(QStringLiteral("无法读取：") + frames_->Broken() + QStringLiteral("。"));
    checkColumns();
}

void CensusFrameRows::Finish()
{
    if (const auto& fault = frames_->ReaderFault())
        refuse(fault->second, fault->first);
    if (!frames_->Done())
        refuse(QStringLiteral("无法读取：读取程序没有读完就结束了。"));
}

void MdbCensusSource::read(std::vector<CensusRead>& reads)
{
    const auto unreadable = [&](const QString& why) {
        throw DbError(DbErr::Damaged, CensusFaultText(*this, QStringLiteral("无法读取：") + why));
    };
    if (cancelled_)
        unreadable(QStringLiteral("读取已取消。"));
    const QString program = ReaderProgram();
    if (!QFileInfo(program).isExecutable())
        unreadable(QStringLiteral("找不到读取程序“%1”。").arg(QDir::toNativeSeparators(program)));

    // Limits that grow with the file: a sound file reads in a fraction of them.
    const qint64 bytes = QFileInfo(path_).size();
    const rlim_t cpu = bounds_.cpuSeconds > 0 ? rlim_t(bounds_.cpuSeconds) : rlim_t(5 + bytes / (4 << 20));
    const rlim_t memory = bounds_.memoryBytes > 0 ? rlim_t(bounds_.memoryBytes) : rlim_t((qint64(1) << 30) + 8 * bytes);

    // A reader for each table, all at once; a table's refusal ends the readers of the tables
    // after it, and the first table's refusal, in their order, is told.
    struct Reader {
        std::unique_ptr<QProcess> process;
        std::unique_ptr<CensusFrameRows> rows;
        std::exception_ptr failure;
        bool stopped = false;
    };
    const size_t n = reads.size();
    std::vector<Reader> readers(n);
    QEventLoop loop;
    size_t running = 0;
    bool late = false;
    const auto stop = [&](size_t from) {
        for (size_t i = from; i < n; ++i) {
            readers[i].stopped = true;
            readers[i].process->kill();
        }
    };
    const auto take = [&](size_t i) {
        Reader& r = readers[i];
        if (r.stopped)
            return;
        try {
            r.rows->Feed(r.process->readAllStandardOutput());
        } catch (...) {
            r.failure = std::current_exception();
            stop(i);
        }
    };
    for (size_t i = 0; i < n; ++i) {
        CensusRead& want = reads[i];
        QStringList args{QDir::toNativeSeparators(path_), QString::number(bounds_.fileBytes),
                         QString::number(bounds_.rowsPerTable), QString::number(bounds_.textBytes)};
        if (!want.table.isEmpty())
            args << want.table;
        for (const CensusColumn& c : want.columns)
            args << QString::fromLatin1(c.name);
        Reader& r = readers[i];
        r.rows = std::make_unique<CensusFrameRows>(*this, want.table, want.columns, bounds_, [&want](CensusRecord&& row) {
            if (!want.keep || want.keep(row))
                want.rows.push_back(std::move(row));
        });
        r.process = std::make_unique<QProcess>();
        QProcess& p = *r.process;
        p.setProgram(program);
        p.setArguments(args);
        p.setStandardInputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());   // libmdb's warnings
        p.setChildProcessModifier([cpu, memory] {
            const rlimit time{cpu, cpu + 1}, space{memory, memory}, none{0, 0};
            setrlimit(RLIMIT_CPU, &time);
            setrlimit(RLIMIT_AS, &space);
            setrlimit(RLIMIT_CORE, &none);
        });
        QObject::connect(&p, &QProcess::readyReadStandardOutput, &loop, [&take, i] { take(i); });
        QObject::connect(&p, &QProcess::finished, &loop, [&] {
            if (--running == 0)
                loop.quit();
        });
    }
    // Past its limit of processor time a reader is ended by the system; one that stopped without
    // using it is ended here, when that time has long passed.
    QTimer watch;
    watch.setSingleShot(true);
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        late = true;
        stop(0);
    });
    stop_ = [&] { stop(0); };
    for (Reader& r : readers) {
        r.process->start();
        running += r.process->waitForStarted();
    }
    if (running > 0) {
        watch.start(std::chrono::seconds(4 * cpu + 30));
        loop.exec();
    }
    stop_ = {};
    for (size_t i = 0; i < n; ++i) {
        Reader& r = readers[i];
        take(i);
        if (r.failure)
            std::rethrow_exception(r.failure);
        if (cancelled_)
            unreadable(QStringLiteral("读取已取消。"));
        if (late)
            unreadable(QStringLiteral("读取程序停止了响应。"));
        if (r.process->error() == QProcess::FailedToStart)
            unreadable(QStringLiteral("读取程序“%1”无法启动。").arg(QDir::toNativeSeparators(program)));
        if (r.process->exitStatus() == QProcess::CrashExit) {
            const int signal = r.process->exitCode();
            unreadable(signal == SIGXCPU || signal == SIGKILL ? QStringLiteral("读取超时。")
                       : QStringLiteral("读取程序异常终止（信号%1），可能是内存不足。").arg(signal));
        }
        r.rows->Finish();
    }
}

QString CensusFolder()
{
    QString folder;
    GetRegValue(RegRoot::LocalMachine, QString::fromLatin1(CensusRegistryKey), QStringLiteral("DATAfolder"), folder);
    return folder.trimmed();
}

}  // namespace zcgl
