/*
 * A staff of the score: the staff record (tag SOIS, 102 bytes) keyed cmper1 = staff
 * number, inci 0; or, constructed with a measure above 0, the staff as in effect at that
 * measure (tag SOSC, read only), keyed staff, measure and a 32-bit position (0).
 */
#ifndef NTVPI_MODEL_NTVPISTAFF_H
#define NTVPI_MODEL_NTVPISTAFF_H

#include "plugin/data/NtvPIOtherTemplate.h"
#include "sdk/NtvRecords.h"

class NtvPIStaff : public NtvPIOtherTemplate<EDTStaffSpec2003, 0x534F4953, 0x09000000, 1> {
public:
    /** The staff record (measure 0) or the staff at a measure; loads when load is nonzero
     *  and raises NtvPILoadEDataFailed ("NtvPIStaff::NtvPIStaff") when that fails. */
    explicit NtvPIStaff(int16_t staff = -1, int16_t measure = 0, int16_t load = 0);

    void GetKeys(int16_t *keys) const override;
    void SetKeys(const int16_t *keys) override;
    int16_t KeySize() const override;
    int16_t KeysEqual(const int16_t *keys) const override;

    int16_t Measure() const { return m_measure; }
    int16_t CanModify() const { return m_canModify; }

protected:
    int16_t m_measure;
    int32_t m_measurePos;
    int16_t m_canModify;
    int16_t m_namesLoaded;
};

#endif
