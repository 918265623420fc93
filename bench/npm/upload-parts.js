'use strict';
// The peer of the upload benchmark: the SDK sends FILE to BUCKET/KEY as a multipart upload of
// 5,242,880-byte parts, one at a time, each started when the one before is stored, then completes.
//   node upload-parts.js ENDPOINT BUCKET KEY FILE
// ENDPOINT is https://127.0.0.1:PORT (path-style addressing: Node resolves no *.localhost host);
// NODE_EXTRA_CA_CERTS names the storage's certificate.
const fs = require('fs');
const AWS = require('aws-sdk');

const [endpoint, bucket, key, file] = process.argv.slice(2);
const partSize = 5242880;
const s3 = new AWS.S3({
  endpoint,
  s3ForcePathStyle: true,
  region: 'us-east-1',
  signatureVersion: 'v4',
  credentials: new AWS.Credentials('S3RVER', 'S3RVER', 'session-token'),
});

async function main() {
  const bytes = fs.readFileSync(file);
  const { UploadId } = await s3.createMultipartUpload({ Bucket: bucket, Key: key }).promise();
  const parts = [];
  const count = Math.max(1, Math.ceil(bytes.length / partSize));
  for (let n = 1; n <= count; n += 1) {
    const body = bytes.subarray((n - 1) * partSize, Math.min(bytes.length, n * partSize));
    const { ETag } = await s3.uploadPart({ Bucket: bucket, Key: key, UploadId, PartNumber: n, Body: body }).promise();
    parts.push({ ETag, PartNumber: n });
  }
  await s3.completeMultipartUpload({ Bucket: bucket, Key: key, UploadId, MultipartUpload: { Parts: parts } }).promise();
}

main().catch((error) => {
  process.stderr.write(`upload-parts: ${error}\n`);
  process.exit(1);
});
