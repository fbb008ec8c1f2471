/*
 * Plugin fixtures over an empty settings tree: the scratch tree under the module's
 * settings key is removed before and after every test, so no test sees what another
 * stored.
 *
 *   class AlertTest : public NtvSettingsFixture {};       // dialogs, alerts, positions
 *   class Saved : public NtvSavedSettingsFixture {};      // saved settings records too
 *
 * A derived TearDown does its own clean-up first, then calls the base's.
 */
#ifndef NTV_TESTS_SUPPORT_NTVSETTINGSFIXTURE_H
#define NTV_TESTS_SUPPORT_NTVSETTINGSFIXTURE_H

#include "plugin/settings/SavedSettingPtr.h"
#include "tests/support/NtvPluginFixture.h"
#include "tests/unit/settings/RegistryScratch.h"

class NtvSettingsFixture : public NtvPluginFixture {
protected:
    void SetUp() override
    {
        NtvPluginFixture::SetUp();
        scratch::ClearSettings();
    }
    void TearDown() override
    {
        scratch::ClearSettings();
        NtvPluginFixture::TearDown();
    }
};

/** Also forgets that the saved settings were moved out of the older group, so each
 *  test's first lookup may move them again, and which incompatible records have been
 *  reported, so each test sees its own messages. */
class NtvSavedSettingsFixture : public NtvSettingsFixture {
protected:
    void SetUp() override
    {
        NtvSettingsFixture::SetUp();
        SavedSettingPtr::ForgetOlderGroupMove();
        SavedSettingPtr::ForgetReportedRecords();
    }
};

#endif
