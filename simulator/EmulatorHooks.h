#pragma once
// What the interpreter hands to the simulator window while an instruction
// runs: the serial displays and the external-RAM dump. The core keeps no
// text of its own for these, so that running costs no string work.

#include <cstdint>

namespace sim {

class EmulatorHooks {
public:
    virtual ~EmulatorHooks() = default;

    // A data move wrote SBUF by its direct address. TI is already set; the
    // window appends the byte to the data sent and runs the transmit display.
    virtual void sbufWrite(std::uint8_t value) = 0;
    // A data move read SBUF by its direct address, after the store and the
    // parity step: the receive display.
    virtual void sbufRead() = 0;
    // MOVX wrote one byte of external RAM: patch its dump line.
    virtual void xramWrite(std::uint16_t address, std::uint8_t value) = 0;
    // MOVX A,@Ri read external RAM: the whole dump is rebuilt.
    virtual void xramReadIndirect() = 0;
    // Reset cleared external RAM: the whole dump is rebuilt.
    virtual void xramCleared() = 0;
};

} // namespace sim
