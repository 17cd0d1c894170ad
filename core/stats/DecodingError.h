#pragma once

#include <stdexcept>
#include <string>

namespace corvel {

/// Why stored data could not be read back as a value of the statistics engine.
class DecodingError : public std::runtime_error {
public:
    enum class Cause {
        notJson, // the data is not JSON text
        wrongShape, // the JSON does not have the members or types the value needs
        notAMonth, // a month member is not "YYYY-MM"; the payload is the text found
    };

    DecodingError(Cause cause, std::string payload);

    Cause cause() const noexcept { return m_cause; }
    const std::string& payload() const noexcept { return m_payload; }

private:
    Cause m_cause;
    std::string m_payload;
};

} // namespace corvel
