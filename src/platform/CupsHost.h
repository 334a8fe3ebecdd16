// CupsHost: the panel's host on a CUPS print system.
//
//   CupsPrinter - a CUPS queue as the current printer: its device URI, and printer
//                 commands sent as CUPS command jobs;
//   CupsHost    - the callback object: the job's print settings (kept in memory until the
//                 job is submitted), the queue's PPD (the scheduler's copy, fetched through
//                 libcups) or a PPD file, PPD choices marked with libcups, the copies field
//                 and collate check box of the host, and the job's options as CUPS job
//                 options (CupsJob.h submits them).
//
// The scheduler is the one libcups finds (CUPS_SERVER, the user's and the machine's
// client.conf, else the local default); nothing here names a host or port.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/CupsJob.h"
#include "platform/Host.h"
#include "platform/MemoryHost.h"

namespace halden {

class CupsPrinter : public PMPrinter {
public:
    CupsPrinter(std::string queue, std::optional<std::string> deviceURI)
        : queue_(std::move(queue)), deviceURI_(std::move(deviceURI)) {}
    std::optional<std::string> deviceURI() const override { return deviceURI_; }
    // Queues the command as a CUPS command job ("#CUPS-COMMAND" document) titled jobTitle:
    // noErr when the scheduler took it, kPMKeyNotFound when it refused.
    OSStatus sendCommand(const std::string& command, const std::string& jobTitle) override;
    const std::string& queue() const { return queue_; }

private:
    std::string queue_;
    std::optional<std::string> deviceURI_;
};

class CupsHost : public PdeHost {
public:
    // The host of a job for the CUPS queue: the scheduler's copy of its PPD with its
    // defaults marked, and its device URI. Null, with why set, when the scheduler cannot
    // be reached, has no such queue or the queue has no PPD.
    static std::unique_ptr<CupsHost> openQueue(const std::string& queue, std::string& why);
    // The host of a job on the PPD file at path with its defaults marked, without a queue:
    // the session has no printer and jobs cannot be submitted. Null, with why set, when
    // the file cannot be opened as a PPD.
    static std::unique_ptr<CupsHost> openPpdFile(const std::string& path, std::string& why);
    ~CupsHost() override;
    CupsHost(const CupsHost&) = delete;
    CupsHost& operator=(const CupsHost&) = delete;

    PMPrintSession* printSession() override;
    PMPrintSettings* printSettings() override { return &settings_; }
    ppd_file_t* ppdFile() override { return ppd_; }
    bool offersWillChangePPDOptionKeyValue() const override { return true; }
    // Marks the choice in the PPD with libcups (ppdMarkOption).
    void willChangePPDOptionKeyValuePpdChoice(const std::string& mainKeyword,
                                              const std::string& optionKeyword) override;
    // Marks the choices of one save in order (markPpdChoicesInOrder).
    void willChangePPDOptionKeyValuesPpdChoices(const PpdChoices& choices) override {
        markPpdChoicesInOrder(ppd_, choices);
    }
    HostCopiesField* copiesField() override { return &copiesField_; }
    HostCollateCheckBox* collateCheckBox() override { return &collateCheckBox_; }
    // Those of the file the PPD was parsed from, read before and after the parse (none
    // when they differed).
    std::optional<PpdBytes> ppdFileBytes() const override { return ppdBytes_; }

    MemoryPrintSettings& settings() { return settings_; }
    const MemoryPrintSettings& settings() const { return settings_; }
    // The queue; "" for a host on a PPD file.
    const std::string& queue() const;
    // The copies the host took from its copies field (1 until it takes a count; a field
    // text that is no positive count leaves the copies unset, the queue's default).
    std::optional<int> copies() const;
    bool collate() const { return settings_.collate(); }

    // The job as CUPS job options: the marked choice of every PPD option, then every
    // print settings key with its stored text, in the order it was first written, except
    // a key that repeats a PPD option with the same choice. Copies and collate are not
    // among them (submitJob sends them as the job's own attributes).
    JobOptions jobOptions() const;
    // Submits file to the queue with jobOptions(), the copies and the collate flag (see
    // submitJob). Fails without a queue.
    JobSubmission submit(const std::string& file, const std::string& title, const std::string& format) const;

private:
    class Session;
    CupsHost(ppd_file_t* ppd, std::unique_ptr<CupsPrinter> printer);

    ppd_file_t* ppd_;
    std::unique_ptr<CupsPrinter> printer_;
    std::unique_ptr<Session> session_;
    MemoryPrintSettings settings_;
    std::string copiesTaken_ = "1";
    MemoryCopiesField copiesField_;
    MemoryCollateCheckBox collateCheckBox_;
    std::optional<PpdBytes> ppdBytes_;
};

}  // namespace halden
