/*
 * Builds the text commands for both relay module models and turns their input replies into four
 * active flags. The builders pick the wording by model and leave the carriage return to
 * commandLine. Activation and normal-state commands are the same two commands swapped by
 * NormallyClosed, so callers need to know just whether an output is at rest or fired. The reply
 * length is checked once, before the model's own decoder takes over.
 */
#include "monitor/RelayCommands.h"

namespace varnek {

namespace {

bool secondModel(int model) {
    return model == kQRXRelay2;
}

// Valid for k from 1 to 4; k = 3 gives '2'.
char channelDigit(int k) {
    return static_cast<char>('0' + (k - 1));
}

bool printable(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u <= 0x7E;
}

std::optional<int> hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return std::nullopt;
}

std::optional<DioInputStates> decodeFirstModel(std::string_view reply) {
    // Characters 2 to 5 carry one bit per input, 0 for an active input.
    unsigned v = 0;
    for (std::size_t i = 1; i <= 4; ++i) {
        const auto digit = hexDigit(reply[i]);
        if (!digit)
            return std::nullopt;
        // Digits 000E give 14, binary 1110: only bit 0 is clear, so only input 1 is active.
        v = v * 16 + static_cast<unsigned>(*digit);
    }
    DioInputStates states{};
    for (int k = 1; k <= kDioChannels; ++k)
        states[k - 1] = ((v >> (k - 1)) & 1U) == 0;
    return states;
}

std::optional<DioInputStates> decodeSecondModel(std::string_view reply) {
    // Characters 1, 3, 5 and 7 hold inputs 4, 3, 2 and 1.
    DioInputStates states{};
    for (int j = 1; j <= kDioChannels; ++j) {
        // j = 1 reads index 0 into states[3], which is input 4; j = 4 reads index 6 into
        // states[0], which is input 1.
        const char c = reply[static_cast<std::size_t>(2 * j - 2)];
        if (!printable(c))
            return std::nullopt;
        states[kDioChannels - j] = c != '1';
    }
    return states;
}

} // namespace

std::string energizeCommand(int model, int k) {
    if (secondModel(model))
        return std::string("SK") + channelDigit(k);
    return std::string("#011") + channelDigit(k) + "01";
}

std::string deEnergizeCommand(int model, int k) {
    if (secondModel(model))
        return std::string("RK") + channelDigit(k);
    return std::string("#011") + channelDigit(k) + "00";
}

std::string readInputsCommand(int model) {
    return secondModel(model) ? "RPA" : "$01L1";
}

std::string inputSetupCommand(int model) {
    return secondModel(model) ? "RPA" : "#01C";
}

std::string activationCommand(const DioConfig& dio, int k) {
    return dio.NormallyClosed[k - 1] ? deEnergizeCommand(dio.RelayModel, k)
                                     : energizeCommand(dio.RelayModel, k);
}

std::string normalStateCommand(const DioConfig& dio, int k) {
    return dio.NormallyClosed[k - 1] ? energizeCommand(dio.RelayModel, k)
                                     : deEnergizeCommand(dio.RelayModel, k);
}

std::string commandLine(std::string_view command) {
    std::string line(command);
    line.push_back(kCommandEnd);
    return line;
}

std::optional<DioInputStates> decodeInputReply(int model, std::string_view reply) {
    // The decoders index without a check of their own; the highest index they read is 6, so eight
    // characters are enough.
    if (reply.size() < kInputReplyLength)
        return std::nullopt;
    return secondModel(model) ? decodeSecondModel(reply) : decodeFirstModel(reply);
}

int alarmMapLevel(const DioConfig& dio, int k, int channel) {
    const std::string& map = dio.AlarmMap[k - 1];
    // With the map "020", channel 2 gives 2, while channel 4 lies past the end and gives 0.
    if (channel < 1 || static_cast<std::size_t>(channel) > map.size())
        return 0;
    const char c = map[static_cast<std::size_t>(channel - 1)];
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

} // namespace varnek
