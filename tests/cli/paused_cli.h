#pragma once
// A keyfold-cli change held at its question: it has read the file and waits for the next line
// of its standard input, so another writer can change the file before it writes.
#include <QProcess>
#include <QThread>

class TPausedCli {
public:
    // Starts keyfold-cli with Args and gives it First (the master password); returns once it
    // has had time to read the file.
    TPausedCli(const QStringList &Args, const QByteArray &First) {
        FProcess.start(QStringLiteral(KEYFOLD_BINARY_DIR "/bin/keyfold-cli"), Args);
        FProcess.waitForStarted();
        FProcess.write(First);
        FProcess.waitForBytesWritten();
        QThread::msleep(ReadTimeMs);
    }
    // Gives the remaining answers and waits for the end: the exit code and standard error.
    std::pair<int, QString> Finish(const QByteArray &Rest) {
        FProcess.write(Rest);
        FProcess.closeWriteChannel();
        FProcess.waitForFinished(30000);
        const int Code = FProcess.exitStatus() == QProcess::NormalExit ? FProcess.exitCode() : -1;
        return {Code, QString::fromUtf8(FProcess.readAllStandardError())};
    }

private:
    // Ample for a small file, also under the sanitizers.
    static constexpr int ReadTimeMs = 700;
    QProcess FProcess;
};
