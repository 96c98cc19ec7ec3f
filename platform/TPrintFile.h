#pragma once
// The file a print is written to, taken as what stands at its name allows. A new name or
// a regular file gets the print whole or not at all: it is written beside the file and
// renamed over it once whole (TFileReplacement; a symbolic link is followed, its target
// replaced and the link kept). A FIFO or a character device (a printer's port, such as
// /dev/usb/lp0) takes the print as a stream, as it is written, and keeps being what it
// is: nothing is ever renamed over it. A FIFO that nobody reads yet is waited on, until a
// reader comes or a stop is asked for. Anything else (a folder, a socket, a block device,
// links that lead round in a circle) is refused with what it is, and nothing is touched. A
// write that fails on the way (a device full or gone, a reader gone) fails the print.
#include <QIODevice>

#include <functional>
#include <memory>
#include <string>

namespace platform {

class TFileReplacement;

class TPrintFile : public QIODevice {
public:
    enum class TKind {
        File,    // a regular file or a name not there yet: replaced whole
        Fifo,    // written into as a stream
        Device,  // a character device: written into as a stream
        Refused  // anything else
    };
    // Where a print into `path` (a path on this machine) went, as the run tells it: "The
    // print was written to the file ...", "... into the FIFO ...", "... into the device ...".
    static std::string Written(const std::string& path);

    // `wait`, where given, is one look of the wait for a FIFO's reader (a window that paints
    // and takes its Cancel meanwhile); false gives the wait up. Without it a look passes idle.
    explicit TPrintFile(std::string path, std::function<bool()> wait = {});
    ~TPrintFile() override;
    TPrintFile(const TPrintFile&) = delete;
    TPrintFile& operator=(const TPrintFile&) = delete;

    // Opens the target to write, a FIFO once a reader has it open; false, with the reason
    // in GetProblem, when it is refused, cannot be made, or a stop came while it waited.
    bool Open();
    // The print is whole: a file is renamed into its place, a stream is closed.
    bool Commit();
    // The print is dropped: a file's old content stays as it was; a stream is closed.
    void Cancel();
    bool IsStream() const { return stream_ >= 0; }
    // Why the last step failed, in the system's words where it gave any; empty when none did.
    const std::string& GetProblem() const { return problem_; }

protected:
    qint64 readData(char* data, qint64 size) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool OpenStream();
    void Fail(const std::string& problem);

    std::string path_;
    std::function<bool()> wait_;
    std::unique_ptr<TFileReplacement> file_;
    int stream_ = -1;
    std::string problem_;
};

}  // namespace platform
