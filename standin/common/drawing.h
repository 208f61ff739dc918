/* How the stand-ins read the drawing records of vornal.skevane (to the
 * module they are opaque bytes of fixed size). */
#ifndef ZAVIZ_STANDIN_DRAWING_H
#define ZAVIZ_STANDIN_DRAWING_H

#include <stdint.h>

typedef struct {
    int32_t argb;
    int32_t flags;
} ShlColorRecord;

typedef struct {
    int32_t width;
    int32_t height;
} ShlSizeRecord;

typedef struct {
    double x;
    double y;
} ShlPointFRecord;

#endif
