/*
 * Checks that the NF-e interface links and declares 34 operations.
 */
#include <gtest/gtest.h>

#include "services/fiscal/nfe/NFeService.h"

TEST(FiscalSmoke, Builds) { EXPECT_EQ(fiscal::INFe().Methods.size(), 34u); }
