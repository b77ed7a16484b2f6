// The name of a parameterised test's row, from the row's own `name`, as
// GoogleTest accepts it: letters and digits, anything else as '_'.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

std::string RowNameOf(const char* name);

template <typename Row>
std::string RowName(const ::testing::TestParamInfo<Row>& info) {
  return RowNameOf(info.param.name);
}

}  // namespace testsupport
