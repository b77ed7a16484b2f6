// The kind of class a meta-class describes.
#pragma once

enum ENUMTypeOfClass {
  QELTypeOfClassInterface = 0,
  QELTypeOfClassImplementation = 1,
  QELTypeOfClassExtension = 2,
};
