// The flashing tool's I2C transfers: the suite's transfers on port 1, always
// with the port-set flag, for the card `gpu`. 1 on success, 0 on failure.
#pragma once

int I2CReadNvAPI(int gpu, unsigned char* data, unsigned char deviceAddress, unsigned int registerAddress,
                 unsigned char registerSize, unsigned char dataSize);
int I2CWriteNvAPI(int gpu, unsigned char* data, unsigned char deviceAddress, unsigned int registerAddress,
                  unsigned char registerSize, unsigned char dataSize);
