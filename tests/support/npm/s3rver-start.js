'use strict';
// Starts s3rver for one test: HTTPS with the given key and certificate, on 127.0.0.1 at a port
// the system picks, one bucket, buckets named in the host below "s3.localhost". Prints the port
// on a line of its own, then serves until its standard input closes.
//   node s3rver-start.js DIRECTORY KEY.pem CERT.pem BUCKET
const fs = require('fs');
const S3rver = require('s3rver');

const [directory, key, cert, bucket] = process.argv.slice(2);
const server = new S3rver({
  address: '127.0.0.1',
  port: 0,
  silent: true,
  directory,
  key: fs.readFileSync(key),
  cert: fs.readFileSync(cert),
  serviceEndpoint: 'localhost',
  configureBuckets: [{ name: bucket }],
});
server.run().then(
  ({ port }) => process.stdout.write(`${port}\n`),
  (error) => {
    process.stderr.write(`s3rver: ${error}\n`);
    process.exit(1);
  },
);
process.stdin.on('end', () => server.close().then(() => process.exit(0)));
process.stdin.resume();
