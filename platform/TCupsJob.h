#pragma once
// One print job on a CUPS queue through libcups: the job is created, then its one
// PDF document is written to it as the device context makes it, page by page, so
// that CUPS's answer (refused, cancelled, the server gone) reaches the caller at
// the step where it happens instead of being lost.
//
// The device the PDF writer writes to. Once the job has failed or was cancelled,
// what is written is dropped.
#include <QIODevice>

#include <string>
#include <utility>
#include <vector>

typedef struct _http_s http_t;

class TCupsJob : public QIODevice {
public:
    explicit TCupsJob(std::string queue);
    ~TCupsJob() override;  // cancels a job that was started and not finished
    TCupsJob(const TCupsJob&) = delete;
    TCupsJob& operator=(const TCupsJob&) = delete;

    // An option sent with the job, such as "Resolution" "203dpi"; before Start.
    void SetOption(const std::string& name, const std::string& value);
    const std::vector<std::pair<std::string, std::string>>& GetOptions() const { return options_; }

    // Creates the job named `title` and opens its document. False when the server
    // cannot be reached or refuses the job.
    bool Start(const std::string& title);
    // Sends what was written so far and asks the server whether the job still lives.
    bool Check();
    // Ends the document and hands the job to the queue; false when CUPS did not take it.
    bool Finish();
    // Drops the job: the server cancels it, nothing of it prints.
    void Cancel();

    bool IsStarted() const { return id_ > 0; }
    const std::string& GetQueue() const { return queue_; }
    int GetJobId() const { return id_; }
    // Why the last step failed, in CUPS's words where it gave any.
    const std::string& GetError() const { return error_; }

protected:
    qint64 readData(char* data, qint64 size) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    bool Fail(std::string reason);
    // The job's state as the server reports it on a connection of its own; false
    // when the job was cancelled or aborted, or the server cannot be reached.
    bool JobAlive();
    void Disconnect();
    std::string ConnectionError() const;
    std::string BrokeOff(const std::string& reason) const;

    std::string queue_;
    std::vector<std::pair<std::string, std::string>> options_;
    http_t* http_ = nullptr;
    int id_ = 0;
    bool sending_ = false;  // the document is open on the connection
    bool failed_ = false;
    std::string error_;
};
