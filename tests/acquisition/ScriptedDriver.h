#pragma once
// A front end that answers from a script and logs every call, for checking the engine's sequencing.

#include "acquisition/TrevlinDriver.h"

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace varnek::test {

class ScriptedDriver final : public TrevlinDriver {
public:
    /// Result of Init32_8ch and StartThist_VB.
    int32_t initResult = 0;
    int32_t startResult = 0;
    /// What failureReason() says.
    std::string reason;
    /// Results of ThistStatus_VB(0), taken in order; when used up the last one repeats.
    std::deque<int32_t> statusScript;
    /// Written into the status words by every run-status call, so the caller's preparation shows.
    int16_t statusWord23 = -5;
    int16_t statusWord3 = -32768;

    /// What takeNotices() and lastBlockAgeMs() answer.
    std::vector<std::string> notices;
    double blockAgeMs = 0.0;

    /// Every call with its arguments, e.g. "SetBSize_VB 2048".
    std::vector<std::string> log;
    /// Status words seen by each ThistData_VB call: (word 3, word 23).
    std::vector<std::pair<int16_t, int16_t>> wordsAtData;

    /// Log entries of one kind (the text before the first space).
    int count(const std::string& call) const {
        int n = 0;
        for (const std::string& entry : log)
            if (entry.substr(0, entry.find(' ')) == call)
                ++n;
        return n;
    }

    std::vector<std::string> takeNotices() override { return std::exchange(notices, {}); }
    double lastBlockAgeMs() const override { return blockAgeMs; }

    int32_t Init32_8ch() override {
        log.push_back("Init32_8ch");
        return initResult;
    }
    void SetFrange_VB(double analysisFreq, double ratio) override {
        log.push_back("SetFrange_VB " + text(analysisFreq) + " " + text(ratio));
    }
    void SetBSize_VB(int32_t blockSize) override {
        log.push_back("SetBSize_VB " + std::to_string(blockSize));
    }
    void SetChannel_VB(int32_t channel, double fullScaleVolts, double gain, int32_t blockSize) override {
        log.push_back("SetChannel_VB " + std::to_string(channel) + " " + text(fullScaleVolts) + " " +
                      text(gain) + " " + std::to_string(blockSize));
    }
    int32_t SetTrig_VB(int32_t blockSize) override {
        log.push_back("SetTrig_VB " + std::to_string(blockSize));
        return 0;
    }
    int32_t StartThist_VB(int32_t& startWord, std::span<uint8_t> byteBuffer) override {
        log.push_back("StartThist_VB " + std::to_string(startWord) + " " +
                      std::to_string(byteBuffer.empty() ? -1 : byteBuffer[0]));
        return startResult;
    }
    std::string failureReason() const override { return reason; }
    int32_t ThistStatus_VB(int32_t command, std::span<int16_t, kStatusWords> status) override {
        log.push_back("ThistStatus_VB " + std::to_string(command));
        words_ = status.data(); // the engine keeps its status words for the whole run
        if (command != 0)
            return 0;
        status[3] = statusWord3;
        status[23] = statusWord23;
        if (statusScript.size() > 1) {
            newest_ = statusScript.front();
            statusScript.pop_front();
        } else if (!statusScript.empty()) {
            newest_ = statusScript.front();
        }
        return newest_;
    }
    /// Fills every sample with the number of the newest block, so a receiver can tell blocks apart.
    int32_t ThistData_VB(std::span<float> rawBlock) override {
        log.push_back("ThistData_VB " + std::to_string(newest_));
        if (words_ != nullptr)
            wordsAtData.emplace_back(words_[3], words_[23]);
        for (float& sample : rawBlock)
            sample = static_cast<float>(newest_);
        return newest_;
    }
    void ThistFree_VB() override { log.push_back("ThistFree_VB"); }
    void CallDo32_VB(int32_t command) override { log.push_back("CallDo32_VB " + std::to_string(command)); }

private:
    static std::string text(double v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.')
            s.pop_back();
        return s;
    }

    int32_t newest_ = -1;
    int16_t* words_ = nullptr;
};

} // namespace varnek::test
