#pragma once
// A CUPS server of the test's own, run as a person runs one: cupsd with its own
// configuration, spool, state, log and socket folders under a temporary folder and
// its own port on loopback, with three queues:
//   "PDF"           cups-pdf (Debian's name for its queue), its PDFs in PdfFolder()
//   "LabelPrinter"  CUPS's sample "Zebra ZPL Label Printer" driver at 203 dpi, its ZPL in ZplFile()
//   "RawLabels"     a raw queue to a port on loopback that this object listens on
// The server stops when the object goes, a failed test included, and with the test
// process when that dies. While it runs, libcups in the test process (and in the
// programs started with Environment()) talks to it through CUPS_SERVER.
//
// cups-pdf reads its settings only from /etc/cups and writes into the home folder of
// the job's owner (root's, here): cupsd runs in a mount namespace of its own in which a
// folder of the object's is /etc/cups, so that cups-pdf's settings, spool, log and
// output are the object's too, and nothing outside the temporary folder changes.
#include "TestSupport.h"

#include <QProcessEnvironment>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class PrivateCupsServer {
public:
    static constexpr char kPdfQueue[] = "PDF";
    static constexpr char kLabelQueue[] = "LabelPrinter";
    static constexpr char kRawQueue[] = "RawLabels";

    // Starts the server and waits until it answers; throws std::runtime_error, with
    // the server's log, when it cannot.
    PrivateCupsServer();
    ~PrivateCupsServer();
    PrivateCupsServer(const PrivateCupsServer&) = delete;
    PrivateCupsServer& operator=(const PrivateCupsServer&) = delete;

    // Stops the server (the socket goes with it); idempotent.
    void Stop();

    // The address CUPS_SERVER names (its socket file), and the environment of a
    // program that prints here.
    const std::string& Server() const { return server_; }
    QProcessEnvironment Environment() const;

    // Administration, as lpadmin and cupsreject do it; true when the tool succeeded.
    bool Reject(const std::string& queue, const std::string& reason);
    bool Delete(const std::string& queue);
    bool CancelAll();

    struct Job {
        int id = 0;
        std::string queue;
        std::string title;
        int state = 0;  // ipp_jstate_t
    };
    // Every job the server knows, finished ones too.
    std::vector<Job> Jobs() const;
    // Waits until no job is pending or printing; false after `seconds`.
    bool WaitUntilIdle(int seconds = 60) const;

    // What the queues made of their jobs.
    std::string PdfFolder() const { return dir_.file("pdf"); }
    std::vector<std::string> PdfFiles() const;
    std::string ZplFile() const { return dir_.file("out/label.zpl"); }
    std::string RawData() const;
    std::string Log() const;

private:
    // Runs one of CUPS's administration tools on this server; true when it succeeded.
    bool Administer(const QString& tool, const QStringList& arguments) const;
    void WriteConfiguration();
    void Launch();
    bool Answers() const;
    void Listen();
    // Stops the server and the listener and gives the process its CUPS server back.
    void Release();

    TempDir dir_;
    std::string server_;
    std::string socket_;
    int pid_ = 0;
    int rawListener_ = -1;
    int rawPort_ = 0;
    std::thread rawThread_;
    std::atomic<bool> rawStopping_{false};
    mutable std::mutex rawMutex_;
    std::string rawData_;
    std::optional<ScopedEnvironment> serverVariable_;
};

}  // namespace testing_support
